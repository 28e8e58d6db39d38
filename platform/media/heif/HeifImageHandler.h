#pragma once

#include <QByteArray>
#include <QImageIOHandler>
#include <QSize>
#include <memory>

struct heif_context;

// Reads the primary image of a HEIF file and writes an image as HEVC-coded HEIC.
class HeifImageHandler : public QImageIOHandler {
public:
    HeifImageHandler();
    ~HeifImageHandler() override;

    bool canRead() const override;
    bool read(QImage* image) override;
    bool write(const QImage& image) override;

    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant& value) override;

    // Whether the device's next bytes start a HEIF file; nothing is consumed.
    static bool canRead(QIODevice* device);
    // The longest side read: beyond 16K displays, far below what libheif itself allows.
    static constexpr int maximumSide() { return 16384; }

private:
    bool load();

    QByteArray data_;
    std::unique_ptr<heif_context, void (*)(heif_context*)> context_;
    bool loaded_ = false;
    bool valid_ = false;
    QSize size_;
    bool hasAlpha_ = false;
    int quality_ = -1;
};
