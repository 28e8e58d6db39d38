#pragma once

#include "PlayableView.h"
#include "PlayerView.h"
#include "SimpleError.h"

#include <QStringList>
#include <memory>
#include <vector>

// A content view that records what it is asked to do; `calls` outlives it, so tests can read what a
// discarded view was told last.
class FakeContent : public PlayableView {
public:
    struct Record {
        QStringList calls;
        // The still getSnapshot() returns; a null image makes it fail.
        QImage snapshot;
    };

    explicit FakeContent(std::shared_ptr<Record> record) : record_(std::move(record))
    {
        setFlags(Qt::Widget);
    }
    ~FakeContent() override { record_->calls << QStringLiteral("deleted"); }

    void play() override { record_->calls << QStringLiteral("play"); }
    void pause() override { record_->calls << QStringLiteral("pause"); }
    void rewind() override { record_->calls << QStringLiteral("rewind"); }
    void stop() override { record_->calls << QStringLiteral("stop"); }
    QCoro::Task<QImage> getSnapshot() override
    {
        if (record_->snapshot.isNull()) {
            throw SimpleError(QStringLiteral("getSnapshot: No asset loaded"));
        }
        // A copy: the task takes what it returns.
        QImage snapshot = record_->snapshot;
        co_return snapshot;
    }

private:
    std::shared_ptr<Record> record_;
};

// The content views a test's factory made, in order, and the still each new one returns.
struct FakeContents {
    std::vector<std::shared_ptr<FakeContent::Record>> records;
    QImage snapshot;

    PlayerView::ContentFactory factory()
    {
        return [this](const PlaylistItem&) {
            records.push_back(std::make_shared<FakeContent::Record>());
            records.back()->snapshot = snapshot;
            return new FakeContent(records.back());
        };
    }
    FakeContent::Record& last() { return *records.back(); }
};

// The messages of the lines that carry `prefix`, without it; the lines are used up.
inline QStringList takeMessages(QStringList& lines, const QString& prefix)
{
    QStringList result;
    for (const QString& line : std::as_const(lines)) {
        const qsizetype at = line.indexOf(prefix);
        if (at >= 0) {
            result << line.mid(at + prefix.size());
        }
    }
    lines.clear();
    return result;
}
