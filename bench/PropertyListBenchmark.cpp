// Reading a property list of one large array of small dictionaries, as binary and as XML: the binary
// read should grow in step with the list, as the XML one does. At 20,000 entries the binary list takes
// about 2.5 MB. Then the record archive of a catalog item with a list field of that many entries, about
// 1 MB at 40,000 (the record data the Discover hero decodes).
#include "CloudRecord.h"
#include "CloudRecordArchive.h"
#include "PropertyList.h"

#include <QDateTime>
#include <benchmark/benchmark.h>

namespace {

QVariantMap largeList(int entries)
{
    QVariantList items;
    items.reserve(entries);
    const QDateTime start(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);
    for (int i = 0; i < entries; ++i) {
        items.append(QVariantMap{
            {QStringLiteral("name"), QStringLiteral("Vistrel number %1").arg(i)},
            {QStringLiteral("identifier"), QStringLiteral("vistrel-%1").arg(i, 8, 10, QChar(u'0'))},
            {QStringLiteral("count"), qint64(i)},
            {QStringLiteral("ratio"), i / 7.0},
            {QStringLiteral("tags"), QVariantList{QStringLiteral("calm"), QStringLiteral("night")}},
            {QStringLiteral("added"), start.addSecs(i)}});
    }
    return {{QStringLiteral("items"), items}};
}

void read(benchmark::State& state, PropertyList::Format format)
{
    const QByteArray data = PropertyList::toData(largeList(int(state.range(0))), format);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PropertyList::fromData(data));
    }
    state.counters["bytes"] = double(data.size());
    state.SetComplexityN(state.range(0));
}

void BM_ReadBinary(benchmark::State& state)
{
    read(state, PropertyList::Format::binary);
}

void BM_ReadXml(benchmark::State& state)
{
    read(state, PropertyList::Format::xml);
}

void BM_UnarchiveRecord(benchmark::State& state)
{
    CloudRecord record(QStringLiteral("Vistrel"), CloudRecordID{QStringLiteral("hero")});
    QList<QString> keywords;
    for (int i = 0; i < state.range(0); ++i) {
        keywords.append(QStringLiteral("keyword-%1").arg(i));
    }
    record.setValue(QStringLiteral("keywords"), CloudValue(keywords));
    const QByteArray data = CloudRecordArchive::archive(record);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CloudRecordArchive::unarchive(data));
    }
    state.counters["bytes"] = double(data.size());
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ReadBinary)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ReadXml)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_UnarchiveRecord)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

BENCHMARK_MAIN();
