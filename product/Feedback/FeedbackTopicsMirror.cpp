/*
 * Keeps a view's copies of the manager's topics and loading flag and derives the visible rows from
 * them. A change in the manager reaches mirrorTopics or mirrorLoading, which drop equal values;
 * new topics or a new filter rebuild the rows, and the content case is worked out last, from the
 * row count. Subclasses supply the filter rule and labels as pure virtuals, so follow() has to be
 * called from the subclass, not from this constructor.
 */
#include "FeedbackTopicsMirror.h"

#include "FeedbackManager.h"
#include "FeedbackRowsModel.h"
#include "FeedbackText.h"

FeedbackTopicsMirror::FeedbackTopicsMirror(FeedbackManager& manager, QObject* parent)
    : QObject(parent), manager_(&manager),
      rows_(new FeedbackRowsModel({"id", "title", "summary", "status", "category", "showsCategoryBadge",
                                   "itemCount", "voteCount", "requestCountText", "isPending", "canVote",
                                   "isRaised", "isOpen"},
                                  this))
{
}

FeedbackTopicsMirror::~FeedbackTopicsMirror()
{
    unfollow();
}

void FeedbackTopicsMirror::follow()
{
    // A second call while following does nothing, which prevents doubled connections.
    if (!connections_.isEmpty() || !manager_) {
        return;
    }
    // The signals report only later changes, so the current values are copied first.
    mirrorTopics(manager_->state().topics);
    mirrorLoading(manager_->isLoading());
    connections_.append(connect(manager_, &FeedbackManager::stateChanged, this,
                                [this](const FeedbackState& state) { mirrorTopics(state.topics); }));
    connections_.append(connect(manager_, &FeedbackManager::isLoadingChanged, this,
                                [this] { mirrorLoading(manager_->isLoading()); }));
}

void FeedbackTopicsMirror::unfollow()
{
    for (const QMetaObject::Connection& connection : std::as_const(connections_)) {
        disconnect(connection);
    }
    // An empty list is what lets follow() connect again. The copied topics and rows stay.
    connections_.clear();
}

void FeedbackTopicsMirror::setSelectedFilter(FeedbackFilter filter)
{
    if (filter == selectedFilter_) {
        return;
    }
    selectedFilter_ = filter;
    // Rows come before the signal, so a listener already sees the new filter's topics.
    refreshRows();
    emit selectedFilterChanged();
}

void FeedbackTopicsMirror::setSelectedFilterIndex(int index)
{
    // An index that isn't the completed filter's falls back to the new one, so no invalid
    // enumerator is stored.
    setSelectedFilter(index == int(FeedbackFilter::completed) ? FeedbackFilter::completed
                                                              : FeedbackFilter::new_);
}

QStringList FeedbackTopicsMirror::filterLabels() const
{
    return labels();
}

QList<FeedbackTopic> FeedbackTopicsMirror::filteredTopics() const
{
    QList<FeedbackTopic> kept;
    for (const FeedbackTopic& topic : topics_) {
        if (keeps(selectedFilter_, topic.status)) {
            kept.append(topic);
        }
    }
    return kept;
}

FeedbackTopicsMirror::ContentCase FeedbackTopicsMirror::contentCase() const
{
    return contentCase_;
}

std::optional<FeedbackTopic> FeedbackTopicsMirror::topic(const QString& id) const
{
    for (const FeedbackTopic& topic : topics_) {
        if (topic.id == id) {
            return topic;
        }
    }
    return std::nullopt;
}

QVariantMap FeedbackTopicsMirror::topicRow(const FeedbackTopic& topic)
{
    // The same spam rule as in the topic's detail view, so both show the badge alike.
    const bool showsCategory = topic.category && *topic.category != FeedbackCategory::spam;
    return {{"id", topic.id},
            {"title", topic.title},
            {"summary", topic.summary},
            {"status", toRaw(topic.status)},
            {"category", topic.category ? toRaw(*topic.category) : QString()},
            {"showsCategoryBadge", showsCategory},
            {"itemCount", topic.itemCount},
            {"voteCount", topic.voteCount},
            {"requestCountText", FeedbackText::requestCount(topic.itemCount)},
            {"isPending", topic.status == FeedbackStatus::pending},
            {"canVote", topic.status == FeedbackStatus::open},
            {"isRaised", false},
            {"isOpen", false}};
}

void FeedbackTopicsMirror::refreshRows()
{
    QList<QVariantMap> rows;
    for (const FeedbackTopic& topic : filteredTopics()) {
        rows.append(decorated(topicRow(topic)));
    }
    rows_->setRows(rows);
    updateContentCase();
}

void FeedbackTopicsMirror::topicsReplaced(const QList<FeedbackTopic>&) {}

void FeedbackTopicsMirror::mirrorTopics(const QList<FeedbackTopic>& topics)
{
    // List equality covers order and every field, so a mere reordering also rebuilds the rows.
    if (topics == topics_) {
        return;
    }
    topics_ = topics;
    // Rows, then the signal, then the hook: topicsReplaced() runs when the copy and its rows
    // already agree.
    refreshRows();
    emit topicsChanged();
    topicsReplaced(topics_);
}

void FeedbackTopicsMirror::mirrorLoading(bool loading)
{
    if (loading == isLoading_) {
        return;
    }
    isLoading_ = loading;
    updateContentCase();
    emit isLoadingChanged();
}

void FeedbackTopicsMirror::updateContentCase()
{
    ContentCase next = ContentCase::list;
    // Tests the unfiltered topics. A reload with 5 topics of which the filter keeps none shows
    // empty, not loading; loading appears only while there are no topics at all.
    if (isLoading_ && topics_.isEmpty()) {
        next = ContentCase::loading;
    } else if (rows_->rowCount() == 0) {
        next = ContentCase::empty;
    }
    if (next != contentCase_) {
        contentCase_ = next;
        emit contentCaseChanged();
    }
}
