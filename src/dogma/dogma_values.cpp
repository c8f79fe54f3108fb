// The fit's values: each attribute computed on demand from its base value and the modifiers on
// it, in the game's order of operations and with its stacking penalty; and the explanation of a
// value, modifier by modifier.

#include "dogma/attribute_display.h"
#include "dogma/dogma_fit.h"
#include "dogma/dogma_fit_detail.h"
#include "dogma/mechanics/mechanic.h"

#include "common/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>

namespace kh {

using namespace dogma_detail;

double TDogmaFit::BaseValue(uint32_t item, uint16_t attribute) const
{
    const TDogmaItem& it = items_[item];
    if (it.kind == TItemKind::Skill && attribute == data_.Attribute(attr::kSkillLevel))
        return it.skillLevel;
    if (it.kind == TItemKind::Module && it.input >= 0)
        for (const auto& [id, value] : input_.modules[static_cast<size_t>(it.input)].ownValues)
            if (data_.Attribute(id) == attribute)
                return value;
    return data_.BaseValue(*it.type, attribute);
}

double TDogmaFit::ModifierValue(const TAppliedModifier& m) const
{
    switch (m.kind) {
    case TAppliedModifier::TKind::Constant:
        return m.constant;
    case TAppliedModifier::TKind::Scaled:
        return Value(m.source, m.sourceAttribute) * items_[m.source].count;
    case TAppliedModifier::TKind::SpeedBoost: {
        const double factor = Value(m.source, data_.Attribute(attr::kSpeedFactor));
        const double thrust = Value(m.source, data_.Attribute(attr::kSpeedBoostFactor));
        const double mass = Value(ship_, data_.Attribute(attr::kMass));
        return mass > 0 ? 1 + factor / 100 * thrust / mass : 1;
    }
    case TAppliedModifier::TKind::Attribute:
        break;
    }
    return Value(m.source, m.sourceAttribute);
}

double TDogmaFit::Value(uint32_t item, uint16_t attribute) const
{
    if (item >= items_.size() || attribute >= data_.attributes.size())
        return 0;
    const uint64_t key = Key(item, attribute);
    {
        TValueSlot& slot = ValueSlot(key);
        if (slot.key == key) {
            // A value that (through others) depends on itself takes its base value there.
            return std::isnan(slot.value) ? BaseValue(item, attribute) : slot.value;
        }
        if (nesting_ >= kMostNesting)
            return BaseValue(item, attribute);
        slot.key = key;
        slot.value = kComputing;
        ++valueCount_;
    }
    ++nesting_;
    const double v = Compute(item, attribute, nullptr);
    --nesting_;
    ValueSlot(key).value = v; // the table may have grown while others were computed
    return v;
}

TDogmaFit::TValueSlot& TDogmaFit::ValueSlot(uint64_t key) const
{
    // Grown at three quarters full; linear probing from a multiplicative hash.
    if (values_.empty() || (valueCount_ + 1) * 4 > values_.size() * 3) {
        std::vector<TValueSlot> old = std::move(values_);
        values_.assign(std::max<size_t>(1024, old.size() * 2), TValueSlot{});
        for (const TValueSlot& s : old) {
            if (s.key == kEmptyKey)
                continue;
            size_t i = ((s.key * 0x9E3779B97F4A7C15ULL) >> 20) & (values_.size() - 1);
            while (values_[i].key != kEmptyKey)
                i = (i + 1) & (values_.size() - 1);
            values_[i] = s;
        }
    }
    size_t i = ((key * 0x9E3779B97F4A7C15ULL) >> 20) & (values_.size() - 1);
    while (values_[i].key != kEmptyKey && values_[i].key != key)
        i = (i + 1) & (values_.size() - 1);
    return values_[i];
}

double TDogmaFit::Value(uint32_t item, std::string_view attributeName) const
{
    const uint16_t a = data_.AttributeByName(attributeName);
    return a == kNoAttribute ? 0 : Value(item, a);
}

std::vector<TModifierRecord> TDogmaFit::Explain(uint32_t item, uint16_t attribute) const
{
    std::vector<TModifierRecord> records;
    if (item < items_.size() && attribute < data_.attributes.size())
        Compute(item, attribute, &records);
    return records;
}

double TDogmaFit::Compute(uint32_t item, uint16_t attribute, std::vector<TModifierRecord>* records) const
{
    double value = BaseValue(item, attribute);
    const auto begin = modifiers_.begin() + firstModifier_[item];
    const auto end = modifiers_.begin() + firstModifier_[item + 1];
    auto first =
        std::lower_bound(begin, end, attribute, [](const TAppliedModifier& m, uint16_t a) { return m.attribute < a; });
    auto last = first;
    while (last != end && last->attribute == attribute)
        ++last;
    const TDogmaAttribute& definition = data_.attributes[attribute];
    if (first != last) {
        // The modifiers' values first (each may need others' values), then the operations in order.
        struct TValued
        {
            const TAppliedModifier* m = nullptr;
            double value = 0;
        };
        TSmallList<TValued, 32> valued;
        for (auto it = first; it != last; ++it)
            valued.push_back({&*it, ModifierValue(*it)});
        auto record = [&](const TValued& v, TDogmaOperation op, double recorded, bool penalized, int position,
                          double efficiency) {
            if (records)
                records->push_back(
                    {v.m->source, v.m->effect, op, recorded, penalized, position, efficiency, v.m->mechanic});
        };
        TSmallList<TValued, 16> up, down;
        for (TDogmaOperation op : kOrder) {
            up.clear();
            down.clear();
            for (const TValued& v : valued) {
                if (v.m->operation != op)
                    continue;
                if (v.m->penalized) {
                    (AsFactor(op, v.value) >= 1 ? up : down).push_back(v);
                    continue;
                }
                switch (op) {
                case TDogmaOperation::PreAssign:
                case TDogmaOperation::PostAssign:
                    value = v.value;
                    record(v, op, v.value, false, 0, 1);
                    break;
                case TDogmaOperation::Add:
                    value += v.value;
                    record(v, op, v.value, false, 0, 1);
                    break;
                case TDogmaOperation::Subtract:
                    value -= v.value;
                    record(v, op, v.value, false, 0, 1);
                    break;
                default:
                    value *= AsFactor(op, v.value);
                    record(v, op, AsFactor(op, v.value), false, 0, 1);
                    break;
                }
            }
            if (up.empty() && down.empty())
                continue;
            // The stacking penalty: strongest first, bonuses and maluses in chains of their own.
            std::sort(up.begin(), up.end(), [&](const TValued& a, const TValued& b) {
                return AsFactor(op, a.value) > AsFactor(op, b.value);
            });
            std::sort(down.begin(), down.end(), [&](const TValued& a, const TValued& b) {
                return AsFactor(op, a.value) < AsFactor(op, b.value);
            });
            for (const auto* chain : {&up, &down}) {
                for (size_t i = 0; i < chain->size(); ++i) {
                    const double factor = AsFactor(op, (*chain)[i].value);
                    const double efficiency = StackingEfficiency(static_cast<int>(i));
                    value *= 1 + (factor - 1) * efficiency;
                    record((*chain)[i], op, factor, true, static_cast<int>(i), efficiency);
                }
            }
        }
    }
    if (definition.maxAttribute != kNoAttribute && definition.maxAttribute != attribute)
        value = std::min(value, Value(item, definition.maxAttribute));
    return value;
}

} // namespace kh

namespace kh {

namespace {

std::string Number(double v)
{
    char buffer[32];
    // A small value keeps four significant digits (a warp's capacitor need per kilogram and AU),
    // not four places that would read as 0.
    if (v != 0 && std::fabs(v) < 0.001) {
        std::snprintf(buffer, sizeof buffer, "%.4g", v);
        return buffer;
    }
    const double rounded = std::round(v * 10000) / 10000;
    std::snprintf(buffer, sizeof buffer, "%.4f", rounded);
    std::string s = buffer;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

const char* OperationText(TDogmaOperation op)
{
    switch (op) {
    case TDogmaOperation::PreAssign:
    case TDogmaOperation::PostAssign:
        return "=";
    case TDogmaOperation::Add:
        return "+";
    case TDogmaOperation::Subtract:
        return "-";
    default:
        return "x";
    }
}

std::string Ordinal(int n)
{
    const int last = n % 10;
    const char* suffix = (n % 100 >= 11 && n % 100 <= 13) ? "th"
                         : last == 1                      ? "st"
                         : last == 2                      ? "nd"
                         : last == 3                      ? "rd"
                                                          : "th";
    return std::to_string(n) + suffix;
}

} // namespace

namespace {

// Whether a modifier changes the attribute at all (a skill at level 0, a bonus of 0 % do not).
bool ChangesSomething(const TModifierRecord& r)
{
    const bool assigns = r.operation == TDogmaOperation::PreAssign || r.operation == TDogmaOperation::PostAssign;
    const bool adds = r.operation == TDogmaOperation::Add || r.operation == TDogmaOperation::Subtract;
    return assigns || r.value != (adds ? 0.0 : 1.0);
}

std::string StackingText(const TModifierRecord& r)
{
    return r.penalized ? " (stacking " + Ordinal(r.position + 1) + ", " + Number(r.efficiency * 100) + " %)"
                       : std::string();
}

} // namespace

std::vector<TExplainRow> ExplainRows(const TDogmaFit& fit, uint32_t item, uint16_t attribute)
{
    std::vector<TExplainRow> rows;
    if (item >= fit.Items().size() || attribute >= fit.Data().attributes.size())
        return rows;
    const TDogmaData& data = fit.Data();
    const TDogmaAttribute& a = data.attributes[attribute];
    const bool named = ShownAttribute(a);
    auto shown = [&](double v) { return named ? ShownValue(data, a, v) : Number(v); };
    // An amount added is shown in the unit where the unit only scales (metres, seconds from
    // milliseconds), raw where it is a resistance or a bonus read from 1.
    auto amount = [&](double v) {
        const TShownParts zero = ShownParts(data, a, 0);
        if (!named || !zero.text.empty() || zero.number != 0)
            return Number(v);
        const TShownParts p = ShownParts(data, a, v);
        return p.unit.empty() ? Number(p.number) : Number(p.number) + " " + p.unit;
    };
    const double base = fit.BaseValue(item, attribute);
    rows.push_back(
        {named ? a.displayName : a.name, shown(base) + " \u2192 " + shown(fit.Value(item, attribute)), a.name, 0});
    rows.push_back({"base", shown(base), {}, 1});
    for (const TModifierRecord& r : fit.Explain(item, attribute)) {
        if (!ChangesSomething(r))
            continue;
        std::string value;
        switch (r.operation) {
        case TDogmaOperation::PreAssign:
        case TDogmaOperation::PostAssign:
            value = "= " + shown(r.value);
            break;
        case TDogmaOperation::Add:
        case TDogmaOperation::Subtract:
            value = std::string(OperationText(r.operation)) + " " + amount(r.value);
            break;
        default:
            value = "x " + Number(r.value);
        }
        rows.push_back({fit.Items()[r.source].type->name, value + StackingText(r),
                        r.effect != kNoEffect ? data.effects[r.effect].name
                        : r.mechanic          ? std::string(MechanicLabel(r.mechanic))
                                              : std::string(),
                        1});
    }
    return rows;
}

std::vector<std::string> ExplainLines(const TDogmaFit& fit, uint32_t item, uint16_t attribute)
{
    std::vector<std::string> lines;
    if (item >= fit.Items().size() || attribute >= fit.Data().attributes.size())
        return lines;
    const TDogmaData& data = fit.Data();
    lines.push_back(data.attributes[attribute].name + " of " + fit.Items()[item].type->name + ": " +
                    Number(fit.BaseValue(item, attribute)) + " -> " + Number(fit.Value(item, attribute)));
    lines.push_back("  base " + Number(fit.BaseValue(item, attribute)));
    for (const TModifierRecord& r : fit.Explain(item, attribute)) {
        // A modifier that changes nothing (a skill at level 0, a bonus of 0 %) says nothing.
        if (!ChangesSomething(r))
            continue;
        std::string line = "  " + fit.Items()[r.source].type->name;
        if (r.effect != kNoEffect)
            line += " (" + data.effects[r.effect].name + ")";
        else if (r.mechanic)
            line += " (" + std::string(MechanicLabel(r.mechanic)) + ")";
        line += std::string(": ") + OperationText(r.operation) + " " + Number(r.value) + StackingText(r);
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace kh
