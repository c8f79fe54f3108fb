#pragma once

// A table of the game's rules written in the file's layout, for small hand-made cases.

#include "dogma/dogma_data.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace kh::test {

class TableWriter
{
public:
    struct Modifier
    {
        uint8_t domain, function;
        uint16_t modified, modifying;
        int8_t operation;
        int32_t filter = 0;
    };
    struct Effect
    {
        uint16_t id;
        uint8_t category;
        std::vector<Modifier> modifiers;
    };
    struct Type
    {
        uint32_t id, group, category;
        std::string name;
        std::vector<std::pair<uint16_t, double>> attributes;
        std::vector<uint16_t> effects;
    };
    std::vector<std::tuple<uint16_t, double, uint8_t, uint16_t, std::string>> attributes;
    std::vector<Effect> effects;
    std::vector<std::tuple<uint32_t, uint32_t, std::string>> groups;
    std::vector<Type> types;

    // The table's records in the order the file keeps them (by id).
    std::string Bytes() const
    {
        auto attributes = this->attributes;
        auto effects = this->effects;
        auto groups = this->groups;
        auto types = this->types;
        std::sort(attributes.begin(), attributes.end(),
                  [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
        std::sort(effects.begin(), effects.end(), [](const Effect& a, const Effect& b) { return a.id < b.id; });
        std::sort(groups.begin(), groups.end(),
                  [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
        std::sort(types.begin(), types.end(), [](const Type& a, const Type& b) { return a.id < b.id; });
        std::string out("KHDOGMA\0", 8);
        Put(out, kDogmaFileVersion);
        Text(out, "test");
        Put(out, static_cast<uint32_t>(attributes.size()));
        for (const auto& [id, def, flags, max, name] : attributes) {
            Put(out, id);
            Put(out, def);
            Put(out, flags);
            Put(out, max);
            Put(out, uint8_t{0}); // no unit
            Text(out, name);
            Text(out, ""); // no display name
        }
        Put(out, static_cast<uint32_t>(effects.size()));
        for (const Effect& e : effects) {
            Put(out, e.id);
            Put(out, e.category);
            Put(out, uint8_t{0});
            for (int i = 0; i < 5; ++i)
                Put(out, uint16_t{0});
            Text(out, "effect" + std::to_string(e.id));
            Put(out, static_cast<uint16_t>(e.modifiers.size()));
            for (const Modifier& m : e.modifiers) {
                Put(out, m.domain);
                Put(out, m.function);
                Put(out, m.modified);
                Put(out, m.modifying);
                Put(out, m.operation);
                Put(out, m.filter);
            }
        }
        Put(out, static_cast<uint32_t>(groups.size()));
        for (const auto& [id, category, name] : groups) {
            Put(out, id);
            Put(out, category);
            Text(out, name);
        }
        Put(out, static_cast<uint32_t>(types.size()));
        for (const Type& t : types) {
            Put(out, t.id);
            Put(out, t.group);
            Put(out, t.category);
            Put(out, uint8_t{1});
            Text(out, t.name);
            Put(out, static_cast<uint16_t>(t.attributes.size()));
            for (const auto& [a, v] : t.attributes) {
                Put(out, a);
                Put(out, v);
            }
            Put(out, static_cast<uint16_t>(t.effects.size()));
            for (uint16_t e : t.effects) {
                Put(out, e);
                Put(out, uint8_t{0});
            }
        }
        return out;
    }

private:
    template <class T> static void Put(std::string& out, T v)
    {
        out.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    static void Text(std::string& out, const std::string& s)
    {
        Put(out, static_cast<uint16_t>(s.size()));
        out += s;
    }
};

} // namespace kh::test
