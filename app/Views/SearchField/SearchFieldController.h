#pragma once

#include "LocalKeyMonitor.h"
#include "SearchFieldModel.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// The toolbar search field's rules: when it is active, what Return, Escape and the arrows do, when its
// clear button and its completion panel show and where the panel hangs. The view hands it its root item
// and its text input; the field is active while the user works in it, and the panel shows exactly while
// the field is active, has suggestions and sits in a window. Editing ends whenever the input loses the
// focus, and the text is then submitted when it is not empty (or when `allowsEmptySubmit` is on).
class SearchFieldController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SearchFieldModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(QQuickItem* textInput READ textInput WRITE setTextInput NOTIFY textInputChanged)
    Q_PROPERTY(bool allowsEmptySubmit READ allowsEmptySubmit WRITE setAllowsEmptySubmit NOTIFY
                   allowsEmptySubmitChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(bool clearButtonShown READ clearButtonShown NOTIFY clearButtonShownChanged)
    Q_PROPERTY(bool panelShown READ panelShown NOTIFY panelChanged)
    Q_PROPERTY(QRectF panelGeometry READ panelGeometry NOTIFY panelChanged)
    // The completion list's measures.
    Q_PROPERTY(qreal itemHeight READ itemHeightValue CONSTANT)
    Q_PROPERTY(qreal margin READ marginValue CONSTANT)
    Q_PROPERTY(qreal smallMargin READ smallMarginValue CONSTANT)
    Q_PROPERTY(qreal cornerRadius READ cornerRadiusValue CONSTANT)

public:
    static constexpr qreal itemHeight = 21;
    static constexpr qreal margin = 9;
    static constexpr qreal smallMargin = 5;
    static constexpr qreal cornerRadius = 5;

    explicit SearchFieldController(QObject* parent = nullptr);

    qreal itemHeightValue() const { return itemHeight; }
    qreal marginValue() const { return margin; }
    qreal smallMarginValue() const { return smallMargin; }
    qreal cornerRadiusValue() const { return cornerRadius; }

    SearchFieldModel* model() const { return model_; }
    void setModel(SearchFieldModel* model);
    QQuickItem* field() const { return field_; }
    void setField(QQuickItem* field);
    QQuickItem* textInput() const { return textInput_; }
    void setTextInput(QQuickItem* input);
    bool allowsEmptySubmit() const { return allowsEmptySubmit_; }
    void setAllowsEmptySubmit(bool allows);
    bool isActive() const { return active_; }
    bool clearButtonShown() const { return clearButtonShown_; }
    bool panelShown() const { return panelShown_; }
    QRectF panelGeometry() const { return panelGeometry_; }

    // The user edited the text.
    Q_INVOKABLE void textDidChange();
    // The clear button: empties the input (the model's string stays), focuses it when the field was
    // not active, then deactivates the field.
    Q_INVOKABLE void clear();
    // Empties the model and the input and gives up the focus.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void syncModelString();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void finishEditing();
    // A key pressed in the input: true when the field handled it.
    Q_INVOKABLE bool handleKey(int key);
    Q_INVOKABLE void highlightNextSuggestion();
    Q_INVOKABLE void highlightPreviousSuggestion();
    // The input gained or lost the keyboard focus.
    Q_INVOKABLE void inputFocusChanged(bool hasFocus);
    // A click released over an inactive field, or over the clear button.
    Q_INVOKABLE void pointerReleased(bool onClearButton);
    // A row of the completion list was clicked.
    Q_INVOKABLE void selectSuggestion(const QString& suggestion);
    Q_INVOKABLE void updateCompletionWindow();

signals:
    void modelChanged();
    void fieldChanged();
    void textInputChanged();
    void allowsEmptySubmitChanged();
    void activeChanged();
    void clearButtonShownChanged();
    void panelChanged();
    void submitted(const QString& text);

private:
    QString text() const;
    void setText(const QString& text);
    void setActive(bool active);
    void setClearButtonShown(bool shown);
    void focusInput();
    void resignFocus();
    void suggestionsArrived();

    QPointer<SearchFieldModel> model_;
    QPointer<QQuickItem> field_;
    QPointer<QQuickItem> textInput_;
    LocalKeyMonitor escapeMonitor_;
    bool allowsEmptySubmit_ = false;
    bool active_ = false;
    bool clearButtonShown_ = false;
    bool panelShown_ = false;
    QRectF panelGeometry_;
};
