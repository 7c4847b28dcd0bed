// copy: Copy Tags between the ID3v1.1 and the ID3v2.x tag.
#include "BatchCli.h"

#include "CliSettings.h"
#include "commands/CopyTags.h"

#include <type_traits>

namespace zr::cli {

namespace {

// --fields names the fields both tag versions hold, by their keys.
bool parseFields(const QString& spec, FieldSet& fields, QString& error)
{
    // Clears whatever the caller passed in, so the result holds the named fields alone. After a
    // failure the set may be partly filled and should not be used.
    fields = FieldSet::none();
    bool any = false;
    for (const QString& part : spec.split(QLatin1Char(','))) {
        const QString name = part.trimmed().toLower();
        // Stray commas are tolerated: "title,,album," yields title and album. The flag "any" tells
        // such input apart from a spec made up of nothing but commas and blanks.
        if (name.isEmpty())
            continue;
        const TagFieldInfo* info = findTagField(name);
        // A key that is known but has no ID3v1.1 text is refused just like an unknown one, because
        // the copy needs the field on both sides. The message lists the keys that would pass this
        // same test.
        if (!info || !info->v1Text) {
            QStringList names;
            for (const TagFieldInfo& f : kTagFields)
                if (f.v1Text)
                    names << QString::fromLatin1(f.key);
            error = QStringLiteral("unknown field: %1 (fields: %2)").arg(part.trimmed(), names.join(QLatin1Char(',')));
            return false;
        }
        // Setting a field twice changes nothing, so a repeated name is harmless.
        fields.set(info->field, true);
        any = true;
    }
    if (!any) {
        error = QStringLiteral("--fields needs at least one field name");
        return false;
    }
    return true;
}

int runCopy(const Invocation& inv, Console& console)
{
    const QString prefix = QStringLiteral("zurerudiz-cli copy: ");
    const bool toV2 = inv.has(QStringLiteral("to-v2"));
    const bool toV1 = inv.has(QStringLiteral("to-v1"));
    // Equal flags mean that both or neither were given; past this check toV2 alone decides the
    // direction.
    if (toV2 == toV1) {
        console.err(prefix + QStringLiteral("give exactly one of --to-v2 and --to-v1"));
        return ExitUsage;
    }
    FieldSet fields;
    if (inv.has(QStringLiteral("fields"))) {
        QString error;
        if (!parseFields(inv.value(QStringLiteral("fields")), fields, error)) {
            console.err(prefix + error);
            return ExitUsage;
        }
    } else {
        // The copy options of the settings (the seven listed fields); never a
        // prompt on the command line.
        const auto& flags = commandSettings(inv, console).prefs.copyFields;
        // The loop below turns an index straight into a TagField, so the settings array must have
        // one flag for each listed field, in enum order. A change in its length stops the build
        // here; a change in order would not be noticed.
        static_assert(std::tuple_size_v<std::decay_t<decltype(flags)>> == kListedFieldCount);
        for (int i = 0; i < kListedFieldCount; ++i)
            fields.set(TagField(i), flags[std::size_t(i)]);
    }
    // Direction and fields are fixed before the batch starts, so every list it hands over is
    // copied by the same rules.
    const int direction = toV2 ? kCopyV1ToV2 : kCopyV2ToV1;
    return runBatchOverPaths(inv, console, [&](BatchContext& c) {
        return CopyTags(c.workspace, c.list, direction, fields, c.settings.prefs.preserveTime);
    });
}

const Registrar registrar({
    QStringLiteral("copy"),
    35,
    QStringLiteral("--to-v2|--to-v1 [--fields title,artist,album,year,comment,genre,track] PATH..."),
    QStringLiteral("copies the chosen fields of every file from its ID3v1.1 tag into its ID3v2.x tag (--to-v2) or "
                   "back (--to-v1); an empty source field clears the destination"),
    {
        { QStringLiteral("to-v2"), false, {}, QStringLiteral("copy ID3v1.1 into ID3v2.x") },
        { QStringLiteral("to-v1"), false, {}, QStringLiteral("copy ID3v2.x into ID3v1.1") },
        { QStringLiteral("fields"), true, QStringLiteral("NAME,..."),
            QStringLiteral("the fields to copy (default: the copy options of the settings)") },
    },
    &runCopy,
    true,
});

} // namespace

} // namespace zr::cli
