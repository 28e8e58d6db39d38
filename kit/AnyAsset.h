#pragma once

#include "Asset.h"

#include <concepts>
#include <memory>
#include <optional>

// Any Asset value, held without naming its type. Copies share the immutable base.
class AnyAsset {
public:
    template <std::derived_from<Asset> T>
    explicit AnyAsset(T asset) : base_(std::make_shared<const T>(std::move(asset)))
    {
    }

    const Asset& base() const { return *base_; }
    QUrl url() const { return base_->url(); }
    QString checksum() const { return base_->checksum(); }

    // The base as `T`, or nothing when it is of another type.
    template <std::derived_from<Asset> T> std::optional<T> asset() const
    {
        if (const auto* typed = dynamic_cast<const T*>(base_.get())) {
            return *typed;
        }
        return std::nullopt;
    }

    // Only the url and the checksum are compared, whatever the bases' types.
    bool operator==(const AnyAsset& other) const
    {
        return url() == other.url() && checksum() == other.checksum();
    }

private:
    std::shared_ptr<const Asset> base_;
};
