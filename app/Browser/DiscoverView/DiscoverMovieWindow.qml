import QtQuick
import Vistrel.Media

// A movie of the page in a window of its own over the part of it that the page shows, under what the page
// draws over it there, while the page stands still: each frame of the movie then redraws only that window.
MovieChildWindow {
    id: movieWindow

    kind: MovieChildWindow.PageMovie
    content: Component {
        Item {
            VideoRenderItem {
                width: movieWindow.movieSize.width
                height: movieWindow.movieSize.height
                transform: Matrix4x4 { matrix: movieWindow.movieTransform }
                // As the page draws them: the hero's clip on whole pixels, a card's through its rounded
                // mask's layer, unfiltered both.
                smooth: false
                player: movieWindow.shown ? movieWindow.player : null
            }
            StillPictureItem {
                picture: movieWindow.overMovie
            }
            // The page as it was, until the movie draws here.
            StillPictureItem {
                visible: !movieWindow.movieShown
                picture: movieWindow.picture
            }
        }
    }
}
