#pragma once

#include "ExportOperation.h"
#include "PublishedObject.h"

#include <QString>
#include <optional>

// The progress of the editor's running export or create flow, as the views show it.
class ExportState : public PublishedObject {
    Q_OBJECT
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY changed)
    Q_PROPERTY(float progress READ progress NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool isCreate READ isCreate NOTIFY changed)

public:
    using PublishedObject::PublishedObject;

    bool isExporting() const { return isExporting_; }
    float progress() const { return progress_; }
    // The description of the last flow's failure.
    const std::optional<QString>& error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    ExportOperation operation() const { return operation_; }
    bool isCreate() const { return operation_ == ExportOperation::create; }

    void setIsExporting(bool exporting) { assign(isExporting_, exporting); }
    void setProgress(float progress) { assign(progress_, progress); }
    void setError(const std::optional<QString>& description) { assign(error_, description); }
    void setOperation(ExportOperation operation) { assign(operation_, operation); }

private:
    bool isExporting_ = false;
    float progress_ = 0;
    std::optional<QString> error_;
    ExportOperation operation_ = ExportOperation::exportMedia;
};
