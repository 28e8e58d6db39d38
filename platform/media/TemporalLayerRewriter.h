#pragma once

#include <QByteArray>

// Makes a second temporal layer of an HEVC stream that has one, where its non-reference pictures
// (TRAIL_N) stand alone: their slices get TemporalId 1, and the VPS and SPS say two sub-layers (with the
// two bytes the profile-tier-level then takes, and one set of sub-layer ordering values for both).
// Streams that already have sub-layers pass unchanged.
class TemporalLayerRewriter {
public:
    TemporalLayerRewriter() = delete;

    // One NAL unit (two-byte header, then its payload with emulation prevention).
    static QByteArray rewriteNal(const QByteArray& nal);
    // NAL units after start codes (Annex B), as encoders hand out packets and parameter sets.
    static QByteArray rewriteAnnexB(const QByteArray& stream);
    // NAL units after four-byte lengths, as QuickTime samples hold them.
    static QByteArray rewriteLengthPrefixed(const QByteArray& sample);
    // An HEVC decoder configuration record: its parameter sets, and two temporal layers in its header.
    static QByteArray rewriteConfigurationRecord(const QByteArray& record);
};
