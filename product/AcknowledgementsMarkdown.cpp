#include "AcknowledgementsMarkdown.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <memory>
#include <mutex>

namespace {

struct ParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};

// The renderer's HTML in the subset Qt's rich text knows: tables get rules, strikethrough is <s>, a task
// item's checkbox becomes a ballot box, and code keeps its line breaks yet wraps to the width. Raw HTML
// never gets here (safe mode), so every tag matched is the renderer's own.
QString forRichText(QString html)
{
    html.replace(QLatin1String("<table>"),
                 QLatin1String("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"));
    html.replace(QLatin1String("<del>"), QLatin1String("<s>"));
    html.replace(QLatin1String("</del>"), QLatin1String("</s>"));
    html.replace(QLatin1String("<input type=\"checkbox\" checked=\"\" disabled=\"\" /> "),
                 QStringLiteral(u"\u2611 "));
    html.replace(QLatin1String("<input type=\"checkbox\" disabled=\"\" /> "), QStringLiteral(u"\u2610 "));
    html.replace(QLatin1String("<pre"), QLatin1String("<pre style=\"white-space: pre-wrap;\""));
    return html.trimmed();
}

} // namespace

QList<AcknowledgementsBlock> AcknowledgementsMarkdown::blocks(const QString& markdown)
{
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });

    const std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (const char* name : {"table", "strikethrough", "tasklist"}) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser.get(), extension);
        }
    }
    const QByteArray utf8 = markdown.toUtf8();
    cmark_parser_feed(parser.get(), utf8.constData(), size_t(utf8.size()));
    const std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));
    cmark_llist* extensions = cmark_parser_get_syntax_extensions(parser.get());
    cmark_mem* memory = cmark_get_default_mem_allocator();

    QList<AcknowledgementsBlock> blocks;
    for (cmark_node* node = cmark_node_first_child(document.get()); node; node = cmark_node_next(node)) {
        char* html = cmark_render_html_with_mem(node, CMARK_OPT_DEFAULT, extensions, memory);
        blocks.append(
            {forRichText(QString::fromUtf8(html)), cmark_node_get_type(node) == CMARK_NODE_CODE_BLOCK
                                                       ? AcknowledgementsBlock::Kind::code
                                                       : AcknowledgementsBlock::Kind::text});
        memory->free(html);
    }
    return blocks;
}
