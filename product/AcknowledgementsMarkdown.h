#pragma once

#include "AcknowledgementsBlock.h"

#include <QList>
#include <QString>

// GitHub-flavoured Markdown (tables, strikethrough, task lists) as rich text, one entry per top-level
// block, so that a list view lays out only the blocks it shows. Raw HTML in the text is dropped and
// unsafe link schemes are emptied, as the renderer's safe mode does. Any thread.
class AcknowledgementsMarkdown {
public:
    static QList<AcknowledgementsBlock> blocks(const QString& markdown);
};
