// The product shell's acknowledgements: from the generated file to the first window of text laid out
// (read, rendered to one rich text per block, the blocks that fill the 600-px view laid out at width 500),
// against QTextDocument::setMarkdown of the same file laid out whole at width 500.
#include "AcknowledgementsModel.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

const QString file = QStringLiteral(VISTREL_ACKNOWLEDGEMENTS);

void acknowledgementsToFirstBlocks(benchmark::State& state)
{
    for (auto _ : state) {
        const QList<AcknowledgementsBlock> blocks = AcknowledgementsModel::load(file);
        qreal height = 0;
        for (qsizetype i = 0; i < blocks.size() && height < 600; ++i) {
            QTextDocument document;
            document.setHtml(blocks[i].richText);
            document.setTextWidth(500);
            height += document.documentLayout()->documentSize().height();
        }
        benchmark::DoNotOptimize(height);
        if (blocks.isEmpty()) {
            state.SkipWithError("the acknowledgements did not load");
        }
    }
}

void setMarkdownAndLayout(benchmark::State& state)
{
    for (auto _ : state) {
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the acknowledgements did not open");
            break;
        }
        QTextDocument document;
        document.setMarkdown(QString::fromUtf8(input.readAll()));
        document.setTextWidth(500);
        benchmark::DoNotOptimize(document.documentLayout()->documentSize().height());
    }
}

} // namespace

BENCHMARK(acknowledgementsToFirstBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(setMarkdownAndLayout)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Text layout needs fonts, so a GUI application; no window is shown.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
