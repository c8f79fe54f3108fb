// Collecting records against bare expat on the same bytes, and inflating a large .pak.
#include "data/xml_records.h"
#include "data/zlib_pak.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <zlib.h>

#include <string>

namespace {

// A ships-like data document of about `bytes` bytes.
const std::string& Document(size_t bytes = 50u << 20)
{
    static std::string doc = [bytes] {
        std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ships>\n  <version>3</version>\n";
        for (int i = 0; d.size() < bytes; ++i) {
            std::string id = std::to_string(587 + i);
            d += "  <!-- ship " + id + " -->\n  <type typeID=\"" + id +
                 "\" race=\"minmatar\">\n"
                 "    <typeName>Rifter " +
                 id +
                 "</typeName>\n"
                 "    <description>The Rifter is a very powerful combat frigate and can easily tackle the best "
                 "frigates out there.</description>\n"
                 "    <attributes>\n"
                 "      <hiSlots>4</hiSlots><medSlots>3</medSlots><lowSlots>3</lowSlots>\n"
                 "      <cpuOutput>125</cpuOutput><powerOutput>37.5</powerOutput>\n"
                 "      <capacitorCapacity>250</capacitorCapacity><rechargeRate>125000</rechargeRate>\n"
                 "      <shieldCapacity>328</shieldCapacity><armorHP>250</armorHP><hp>297</hp>\n"
                 "      <shieldEmDamageResonance>1</shieldEmDamageResonance>\n"
                 "      <maxVelocity>365</maxVelocity><agility>3.1</agility><mass>1067000</mass>\n"
                 "    </attributes>\n"
                 "    <requiredSkill name=\"Minmatar Frigate\" level=\"1\"/>\n"
                 "  </type>\n";
        }
        d += "</ships>\n";
        return d;
    }();
    return doc;
}

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoChars(void*, const XML_Char*, int) {}
void XMLCALL NoComment(void*, const XML_Char*) {}

void BM_ExpatEmptyHandlers(benchmark::State& state)
{
    const std::string& doc = Document();
    for (auto _ : state) {
        XML_Parser p = XML_ParserCreate(nullptr);
        XML_SetElementHandler(p, NoStart, NoEnd);
        XML_SetCharacterDataHandler(p, NoChars);
        XML_SetCommentHandler(p, NoComment);
        int ok = XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1);
        benchmark::DoNotOptimize(ok);
        XML_ParserFree(p);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

void BM_CollectRecords(benchmark::State& state)
{
    const std::string& doc = Document();
    size_t records = 0;
    for (auto _ : state) {
        kh::TXmlScan scan = kh::CollectRecords(doc);
        records = scan.nodes.size();
        benchmark::DoNotOptimize(scan);
    }
    state.counters["records"] = static_cast<double>(records);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

void BM_InflatePak(benchmark::State& state)
{
    static const std::string packed = kh::TZLib::Pack(Document());
    for (auto _ : state) {
        std::string out = kh::TZLib::UnpackBytes(packed, "bench");
        benchmark::DoNotOptimize(out);
    }
    state.counters["packed_bytes"] = static_cast<double>(packed.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().size()));
}

// zlib alone on the same stream, told the unpacked size (which a .pak does not record): into a
// buffer it reuses (the floor: no page of it is new), and into a fresh one each time (what any
// reader that keeps the bytes pays at least).
void InflateKnownSize(benchmark::State& state, bool fresh)
{
    static const std::string packed = kh::TZLib::Pack(Document());
    std::string reused(Document().size(), '\0');
    for (auto _ : state) {
        std::string scratch;
        std::string& out = fresh ? (scratch = std::string(Document().size(), '\0')) : reused;
        uLongf size = static_cast<uLongf>(out.size());
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                       static_cast<uLong>(packed.size())) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().size()));
}
void BM_InflateZlibAloneReusedBuffer(benchmark::State& state)
{
    InflateKnownSize(state, false);
}
void BM_InflateZlibAloneFreshBuffer(benchmark::State& state)
{
    InflateKnownSize(state, true);
}

BENCHMARK(BM_ExpatEmptyHandlers)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_CollectRecords)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_InflatePak)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_InflateZlibAloneReusedBuffer)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_InflateZlibAloneFreshBuffer)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

BENCHMARK_MAIN();
