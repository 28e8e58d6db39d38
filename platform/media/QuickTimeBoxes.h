#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QFile;

// Reads and edits the boxes of QuickTime and MP4 files that FFmpeg leaves to us: track headers, and
// the temporal-layer sample groups of an HEVC track.
class QuickTimeBoxes {
public:
    QuickTimeBoxes() = delete;

    struct TrackHeader {
        bool enabled = true;
        double volume = 1.0;
    };

    // One sample group of a track: its entries and, per sample in decoding order, the 1-based entry
    // it belongs to (0: none).
    struct SampleGroup {
        std::vector<QByteArray> entries;
        std::vector<uint32_t> sampleEntries;
    };

    // The header of the track with this identifier; none when the file has no such box to read.
    static std::optional<TrackHeader> trackHeader(const QString& path, int trackId);

    // Adds to the first video track of `file` (a movie whose 'moov' box comes last) the sample groups of
    // two temporal layers: 'tscl' for every sample, 'tsas' and 'stsa' for the samples of layer 1.
    // `sampleLayers` holds each sample's TemporalId in decoding order. Throws MediaEncodeError.
    static void addTemporalLayerGroups(QFile& file, const std::vector<uint8_t>& sampleLayers, int level);

    // The sample group of this grouping type in the first video track; none when there is none.
    static std::optional<SampleGroup> sampleGroup(const QString& path, const QByteArray& groupingType);

    // The 'tscl' entry of one layer: profile space 0, tier 0, Main 10 compatibility, progressive and
    // frame-only constraints, and the level.
    static QByteArray temporalLayerEntry(int layer, int level);
};
