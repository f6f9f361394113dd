// The program's JSON reader and writer beside QJsonDocument on the same
// generated document of about 5 MB (integers and strings only, as the
// program's files are). Read and write throughput of each, then the ratios.
//
// Both run after one untimed pass, with the C heap told to keep what it got
// (M_TOP_PAD), as a running program's heap does. Without it each pass
// faults the whole tree in afresh, and on a virtual machine with costly page
// faults that swamps everything else: the tree of records takes about
// 2.5 times the memory of Qt's packed form. Pass --cold to see that case.
#include "Json.h"
#include "JsonTreeWriter.h"
#include "RatioReporter.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>

namespace {

const QByteArray &document()
{
    static const QByteArray doc = [] {
        QByteArray out;
        QBuffer buffer(&out);
        Json j;
        j.beginWrite(jsonWriteDevice, &buffer);
        j.beginObject();
        j.writeKey("Version");
        j.writeString("1.14.0");
        j.endMember();
        j.writeKey("Sensors");
        j.beginArray();
        uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
        for (int i = 0; i < 30000; ++i) {
            j.beginObject();
            j.writeKey("Sensor");
            j.writeInt(int32_t(next()));
            j.endMember();
            j.writeKey("Param");
            j.writeInt(i % 16);
            j.endMember();
            j.writeKey("Label");
            j.writeString(("Teplota motoru \xc4\x8d." + std::to_string(i)).c_str());
            j.endMember();
            j.writeKey("Unit");
            j.writeString(i % 3 ? "\xc2\xb0""C" : "m/s");
            j.endMember();
            j.writeKey("Note");
            j.writeString(i % 7 ? "" : "line one\nline \"two\"\t\\ end");
            j.endMember();
            j.writeKey("Values");
            j.beginArray();
            for (int k = 0; k < 12; ++k)
                j.writeInt(int32_t(next() % 200000) - 100000);
            j.endArray();
            j.endMember();
            j.endObject();
        }
        j.endArray();
        j.endMember();
        j.endObject();
        if (j.endWrite() != 0)
            std::abort();
        return out;
    }();
    return doc;
}

void record(benchmark::State &state, const char *name)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * document().size());
    state.counters["MB"] = document().size() / 1e6;
    (void)name;
}

void BM_ReadJson(benchmark::State &state)
{
    QByteArray bytes = document();
    auto parse = [&bytes] {
        QBuffer buffer(&bytes);
        Json json;
        return json.read(jsonReadDevice, nullptr, &buffer, nullptr);
    };
    parse();
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        Json json;
        if (json.read(jsonReadDevice, nullptr, &buffer, nullptr) != 0)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(json.root()->payload);
    }
    record(state, "read");
}

void BM_ReadQJsonDocument(benchmark::State &state)
{
    const QByteArray &bytes = document();
    QJsonDocument::fromJson(bytes);
    for (auto _ : state) {
        QJsonParseError err;
        QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
        if (err.error != QJsonParseError::NoError)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc);
    }
    record(state, "read");
}

void BM_WriteJson(benchmark::State &state)
{
    QByteArray bytes = document();
    QBuffer in(&bytes);
    Json tree;
    tree.read(jsonReadDevice, nullptr, &in, nullptr);
    QByteArray out;
    out.reserve(bytes.size());
    for (auto _ : state) {
        out.resize(0);
        QBuffer buffer(&out);
        Json j;
        j.beginWrite(jsonWriteDevice, &buffer);
        writeJsonTree(j, tree.root());
        if (j.endWrite() != 0)
            state.SkipWithError("write failed");
    }
    if (out != bytes)
        state.SkipWithError("output differs");
    record(state, "write");
}

void BM_WriteQJsonDocument(benchmark::State &state)
{
    const QJsonDocument doc = QJsonDocument::fromJson(document());
    doc.toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        QByteArray out = doc.toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(out.data());
    }
    record(state, "write");
}

BENCHMARK(BM_ReadJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadQJsonDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteQJsonDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    bool cold = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--cold") == 0)
            cold = true;
    if (!cold)
        mallopt(M_TOP_PAD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    std::printf("document: %.2f MB, %s heap\n", document().size() / 1e6, cold ? "cold" : "kept");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_ReadJson", "BM_ReadQJsonDocument");
    reporter.printRatio("BM_WriteJson", "BM_WriteQJsonDocument");
    return 0;
}
