#include "cli/command_data.h"
#include "cli/commands.h"
#include "cli/json_out.h"

#include "characters/character.h"
#include "common/format.h"
#include "common/json.h"
#include "common/messages.h"
#include "fit/fit.h"
#include "fit/requirements.h"
#include "session/session.h"

#include <ostream>

namespace kh {

int CmdCharacter(const TOptions& o, std::ostream& out, std::ostream& err)
{
    if (!o.sheet.empty() && (o.name.empty() || !o.positional.empty()))
        throw TUsageError{"character --sheet takes --name NAME and no pilot name"};
    if (o.sheet.empty() && o.positional.size() != 1)
        throw TUsageError{"character takes one name"};
    auto l = LoadForCommand(o, {}, err);
    if (!l)
        return 1;
    std::unique_ptr<TCharacter> own;
    const TCharacter* c = nullptr;
    if (!o.sheet.empty()) {
        // A pilot of the files given, as the window adds one.
        own = std::make_unique<TCharacter>(l->Data().skills);
        own->name = o.name;
        own->sheetFile = o.sheet.string();
        own->trainingFile = o.training.empty() ? (o.sheet.string() + ".no-training") : o.training.string();
        own->stampFiles = false; // the files given are read, never written
        own->messages = &l->messages;
        try {
            own->LoadFiles();
        } catch (const std::exception& e) {
            l->messages.messages.push_back(Format(kAddCharacterError, o.name, e.what()));
        }
        c = own.get();
    } else {
        c = LoadPilot(*l, o, o.positional[0], err);
        if (!c)
            return 1;
    }
    TJsonWriter w;
    w.BeginObject();
    WriteCharacterFields(w, *c);
    return PrintWithMessages(w, *l, out);
}

int CmdQueue(const TOptions& o, std::ostream& out, std::ostream& err)
{
    if (o.positional.size() != 1 || o.character.empty())
        throw TUsageError{"queue takes one set-up file and --character NAME"};
    auto l = LoadForCommand(o, {.pilot = true, .setupArg = 0}, err);
    if (!l)
        return 1;
    const TRequirementView view = BuildRequirementQueue(l->pilot, *l->fit);
    TJsonWriter w;
    w.BeginObject();
    w.Key("character").String(l->pilot->name);
    w.Key("rows").BeginArray();
    for (const auto& r : view.rows) {
        w.BeginObject();
        w.Key("skill").String(r.skill);
        w.Key("from").Int(r.from);
        w.Key("to").Int(r.to);
        w.Key("duration").String(r.duration);
        w.Key("seconds").Number(r.seconds);
        w.Key("reason").String(r.reason);
        w.Key("style").String(r.style);
        w.EndObject();
    }
    w.EndArray();
    w.Key("total").String(view.total);
    return PrintWithMessages(w, *l, out);
}

} // namespace kh
