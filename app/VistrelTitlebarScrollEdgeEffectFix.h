#pragma once

#include <QObject>
#include <QSet>
#include <functional>

class QQuickWindow;

// Where the platform draws a scroll-edge effect under window titlebars through titlebar background
// "pocket" views, the main window's titlebar asks for no hard pocket, and its titlebar sections are
// re-registered after moves into and out of the editor. The platform's titlebar objects are private:
// each is looked up by name and checked before use; a missing one is logged and skipped. No platform
// this program runs on draws that effect, so by default the gate is closed and nothing here runs.
class VistrelTitlebarScrollEdgeEffectFix : public QObject {
    Q_OBJECT

public:
    // Whether the system draws the effect; the platform's titlebar classes by name.
    using Gate = std::function<bool()>;
    using ClassLookup = std::function<QObject*(const QString& className)>;

    static constexpr int refreshDelayMillis = 150;

    explicit VistrelTitlebarScrollEdgeEffectFix(
        Gate gate = [] { return false; }, ClassLookup lookup = {}, QObject* parent = nullptr);

    // The process's fix, gate closed.
    static VistrelTitlebarScrollEdgeEffectFix& shared();

    bool isActive() const { return gate_(); }

    // Once: exchanges the titlebar background view's two pocket methods for the replacements below.
    void install();
    // Whether `original` of `target` now runs `replacement`.
    bool swizzle(QObject* target, const QString& original, const QString& replacement);
    bool isExchanged(const QString& original) const { return exchanged_.contains(original); }

    // The replacements' rule: a hard-pocket request of a main-window titlebar view is dropped.
    static bool dropsHardPocketRequest(QObject* receiver, bool hardPocket);
    // The exchanged methods: each passes the request on to the view's own method unless it is dropped.
    Q_INVOKABLE void vr_configureAsPocketViewSuppressingHardPocket(QObject* receiver, bool hardPocket);
    Q_INVOKABLE void vr_updatePocketViewSuppressingHardPocket(QObject* receiver, bool hardPocket);

    // Asks the window's titlebar section controller and titlebar container view to register anew.
    void refreshTitlebarSectionTracking(QQuickWindow& window) const;

private:
    Gate gate_;
    ClassLookup lookup_;
    bool installAttempted_ = false;
    QSet<QString> exchanged_;
};
