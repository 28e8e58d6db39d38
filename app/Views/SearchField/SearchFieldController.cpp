#include "SearchFieldController.h"

#include "SearchCompletionLayout.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>

SearchFieldController::SearchFieldController(QObject* parent)
    : QObject(parent), escapeMonitor_([this](QKeyEvent& event, QWindow& window) {
          if (event.key() == Qt::Key_Escape && active_ && field_ && field_->window() == &window) {
              resignFocus();
          }
          return false;
      })
{
    escapeMonitor_.install();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // The window's own focus loss may have ended editing already; the input must not take the
        // focus back when the application returns.
        if (state != Qt::ApplicationActive && textInput_ && textInput_->hasFocus()) {
            textInput_->setFocus(false);
        }
    });
}

void SearchFieldController::setModel(SearchFieldModel* model)
{
    if (model_ == model) {
        return;
    }
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    if (model_) {
        // Suggestions arrive one turn after they are published, the current ones included.
        connect(model_, &SearchFieldModel::suggestionsChanged, this,
                &SearchFieldController::suggestionsArrived, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &SearchFieldController::suggestionsArrived, Qt::QueuedConnection);
    }
    emit modelChanged();
}

void SearchFieldController::setField(QQuickItem* field)
{
    if (field_ == field) {
        return;
    }
    field_ = field;
    emit fieldChanged();
}

void SearchFieldController::setTextInput(QQuickItem* input)
{
    if (textInput_ == input) {
        return;
    }
    textInput_ = input;
    emit textInputChanged();
}

void SearchFieldController::setAllowsEmptySubmit(bool allows)
{
    if (allowsEmptySubmit_ == allows) {
        return;
    }
    allowsEmptySubmit_ = allows;
    emit allowsEmptySubmitChanged();
}

QString SearchFieldController::text() const
{
    return textInput_ ? textInput_->property("text").toString() : QString();
}

void SearchFieldController::setText(const QString& text)
{
    if (textInput_) {
        textInput_->setProperty("text", text);
    }
}

void SearchFieldController::setActive(bool active)
{
    if (active_ != active) {
        active_ = active;
        emit activeChanged();
    }
}

void SearchFieldController::setClearButtonShown(bool shown)
{
    if (clearButtonShown_ != shown) {
        clearButtonShown_ = shown;
        emit clearButtonShownChanged();
    }
}

void SearchFieldController::focusInput()
{
    if (textInput_) {
        textInput_->forceActiveFocus(Qt::MouseFocusReason);
    }
}

void SearchFieldController::resignFocus()
{
    if (textInput_ && textInput_->hasActiveFocus()) {
        textInput_->setFocus(false);
    }
}

void SearchFieldController::suggestionsArrived()
{
    if (!model_) {
        return;
    }
    setActive(!model_->suggestions().isEmpty());
    updateCompletionWindow();
}

void SearchFieldController::textDidChange()
{
    if (model_) {
        model_->setHighlightedSuggestion(std::nullopt);
    }
    const QString typed = text();
    setActive(!typed.isEmpty());
    setClearButtonShown(!typed.isEmpty());
    updateCompletionWindow();
    syncModelString();
}

void SearchFieldController::clear()
{
    setText({});
    setClearButtonShown(false);
    if (!active_) {
        focusInput();
    }
    setActive(false);
    updateCompletionWindow();
}

void SearchFieldController::reset()
{
    if (model_) {
        model_->setString({});
        model_->setSuggestions({});
    }
    setText({});
    resignFocus();
    setClearButtonShown(false);
}

void SearchFieldController::syncModelString()
{
    if (model_) {
        model_->setString(text());
    }
}

void SearchFieldController::submit()
{
    const QString typed = text();
    if (!typed.isEmpty() || allowsEmptySubmit_) {
        emit submitted(typed);
    }
    setActive(false);
    updateCompletionWindow();
}

void SearchFieldController::finishEditing()
{
    setActive(false);
    updateCompletionWindow();
    submit();
}

bool SearchFieldController::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        resignFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (text().isEmpty() && !allowsEmptySubmit_) {
            return false;
        }
        if (model_ && model_->highlightedSuggestion()) {
            setText(*model_->highlightedSuggestion());
        }
        resignFocus();
        return true;
    case Qt::Key_Down:
        highlightNextSuggestion();
        return true;
    case Qt::Key_Up:
        highlightPreviousSuggestion();
        return true;
    default:
        return false;
    }
}

void SearchFieldController::highlightNextSuggestion()
{
    if (model_) {
        model_->highlightNextSuggestion();
    }
}

void SearchFieldController::highlightPreviousSuggestion()
{
    if (model_) {
        model_->highlightPreviousSuggestion();
    }
}

void SearchFieldController::inputFocusChanged(bool hasFocus)
{
    setActive(hasFocus);
    updateCompletionWindow();
    if (!hasFocus) {
        submit();
    }
}

void SearchFieldController::pointerReleased(bool onClearButton)
{
    if (!active_) {
        focusInput();
    }
    if (onClearButton) {
        clear();
    }
}

void SearchFieldController::selectSuggestion(const QString& suggestion)
{
    setText(suggestion);
    resignFocus();
}

void SearchFieldController::updateCompletionWindow()
{
    const bool wanted = active_ && model_ && !model_->suggestions().isEmpty();
    if (!wanted) {
        if (panelShown_) {
            panelShown_ = false;
            emit panelChanged();
        }
        return;
    }
    // Outside a window the panel keeps its state.
    if (!field_ || !field_->window() || !field_->parentItem()) {
        return;
    }
    const QPointF origin = field_->mapToGlobal(QPointF(0, 0));
    const qreal height =
        SearchCompletionLayout::listHeight(int(model_->suggestions().size()), false, itemHeight, smallMargin);
    panelGeometry_ = SearchCompletionLayout::panelGeometry(
        QRectF(origin, QSizeF(field_->width(), field_->height())), height);
    panelShown_ = true;
    emit panelChanged();
}
