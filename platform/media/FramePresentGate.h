#pragma once

class QQuickWindow;

// Mesa's software OpenGL is not safe with two windows ending their frames at once on their own render threads:
// the swap of one has freed what the other's still read, and crashed. The windows that render beside each other
// (a page and the movies in windows of their own over it) end their frames one at a time on such a renderer; on
// a GPU they go on in parallel.
class FramePresentGate {
public:
    // From now on, `window`'s frames wait for any other gated window's to have ended. Once per window is
    // enough; later calls change nothing.
    static void gate(QQuickWindow* window);
};
