#include "framework/dialog_template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <utility>

namespace tervane {

namespace {

constexpr std::array<std::pair<const char*, ControlKind>, 11> kKindNames{{
    {"static", ControlKind::Static},
    {"groupbox", ControlKind::GroupBox},
    {"button", ControlKind::PushButton},
    {"radio", ControlKind::RadioButton},
    {"edit", ControlKind::Edit},
    {"combo", ControlKind::ComboBox},
    {"listbox", ControlKind::ListBox},
    {"icon", ControlKind::Icon},
    {"bitmap", ControlKind::Bitmap},
    {"progress", ControlKind::ProgressBar},
    {"updown", ControlKind::UpDown},
}};

constexpr std::array<std::pair<const char*, std::uint32_t>, 26> kStyleNames{{
    {"tabstop", StyleTabStop},
    {"group", StyleGroup},
    {"hidden", StyleHidden},
    {"disabled", StyleDisabled},
    {"center", StyleAlignCenter},
    {"right", StyleAlignRight},
    {"noprefix", StyleNoPrefix},
    {"nowrap", StyleNoWrap},
    {"default", StyleDefault},
    {"ownerdraw", StyleOwnerDraw},
    {"modalframe", StyleModalFrame},
    {"readonly", StyleReadOnly},
    {"number", StyleNumber},
    {"sunken", StyleSunken},
    {"dropdownlist", StyleDropDownList},
    {"sort", StyleSort},
    {"vscroll", StyleVScroll},
    {"notify", StyleNotify},
    {"nointegralheight", StyleNoIntegralHeight},
    {"border", StyleBorder},
    {"alignleft", StyleAlignLeft},
    {"alignright", StyleAlignRightEdge},
    {"autobuddy", StyleAutoBuddy},
    {"setbuddyint", StyleSetBuddyInt},
    {"arrowkeys", StyleArrowKeys},
    {"wrap", StyleWrap},
}};

constexpr std::array<std::pair<const char*, std::uint32_t>, 6> kDialogStyleNames{{
    {"caption", DialogStyleCaption},
    {"sysmenu", DialogStyleSysMenu},
    {"modalframe", DialogStyleModalFrame},
    {"thickframe", DialogStyleThickFrame},
    {"child", DialogStyleChild},
    {"popup", DialogStyleNone},
}};

template <std::size_t N>
bool ParseFlags(const QJsonValue& value,
                const std::array<std::pair<const char*, std::uint32_t>, N>& names,
                std::uint32_t& flags, QString& error) {
    flags = 0;
    if (value.isUndefined())
        return true;
    if (!value.isArray()) {
        error = QStringLiteral("styles must be an array");
        return false;
    }
    for (const QJsonValue& entry : value.toArray()) {
        const QString name = entry.toString();
        bool found = false;
        for (const auto& [styleName, bit] : names) {
            if (name == QLatin1String(styleName)) {
                flags |= bit;
                found = true;
                break;
            }
        }
        if (!found) {
            error = QStringLiteral("unknown style \"%1\"").arg(name);
            return false;
        }
    }
    return true;
}

bool ParseRect(const QJsonValue& value, QRect& rect, QString& error) {
    const QJsonArray numbers = value.toArray();
    if (numbers.size() != 4) {
        error = QStringLiteral("rect must be [x, y, w, h]");
        return false;
    }
    rect = QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
    return true;
}

bool ParseControl(const QJsonObject& object, ControlTemplate& control, QString& error) {
    control.id = object.value(QLatin1String("id")).toInt(kNoControlId);
    const QString kind = object.value(QLatin1String("kind")).toString();
    bool kindFound = false;
    for (const auto& [name, value] : kKindNames) {
        if (kind == QLatin1String(name)) {
            control.kind = value;
            kindFound = true;
        }
    }
    if (!kindFound) {
        error = QStringLiteral("unknown control kind \"%1\"").arg(kind);
        return false;
    }
    control.text = object.value(QLatin1String("text")).toString();
    if (!ParseRect(object.value(QLatin1String("rect")), control.rect, error))
        return false;
    if (!ParseFlags(object.value(QLatin1String("styles")), kStyleNames, control.styles, error))
        return false;
    for (const QJsonValue& item : object.value(QLatin1String("items")).toArray())
        control.items << item.toString();
    return true;
}

}  // namespace

const ControlTemplate* DialogTemplate::Find(int controlId) const {
    for (const ControlTemplate& control : controls) {
        if (control.id == controlId)
            return &control;
    }
    return nullptr;
}

std::optional<DialogTemplate> ParseDialogTemplate(const QByteArray& json, QString* error) {
    QString reason;
    auto fail = [&]() -> std::optional<DialogTemplate> {
        if (error)
            *error = reason;
        return std::nullopt;
    };

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        reason = parseError.errorString();
        return fail();
    }
    const QJsonObject root = document.object();
    DialogTemplate result;
    result.id = root.value(QLatin1String("id")).toInt();
    const QJsonObject font = root.value(QLatin1String("font")).toObject();
    if (!font.isEmpty()) {
        result.fontFace = font.value(QLatin1String("face")).toString(result.fontFace);
        result.fontPoints = font.value(QLatin1String("points")).toInt(result.fontPoints);
    }
    const QJsonArray size = root.value(QLatin1String("size")).toArray();
    if (size.size() != 2) {
        reason = QStringLiteral("size must be [w, h]");
        return fail();
    }
    result.size = QSize(size[0].toInt(), size[1].toInt());
    result.caption = root.value(QLatin1String("caption")).toString();
    if (!ParseFlags(root.value(QLatin1String("styles")), kDialogStyleNames, result.styles, reason))
        return fail();
    const QJsonValue controls = root.value(QLatin1String("controls"));
    if (!controls.isArray()) {
        reason = QStringLiteral("controls must be an array");
        return fail();
    }
    for (const QJsonValue& entry : controls.toArray()) {
        ControlTemplate control;
        if (!ParseControl(entry.toObject(), control, reason)) {
            reason = QStringLiteral("control %1: %2").arg(result.controls.size()).arg(reason);
            return fail();
        }
        result.controls.push_back(std::move(control));
    }
    return result;
}

std::optional<DialogTemplate> LoadDialogTemplate(int templateId, QString* error) {
    QFile file(QStringLiteral(":/templates/dialog_%1.json").arg(templateId));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no template %1").arg(templateId);
        return std::nullopt;
    }
    return ParseDialogTemplate(file.readAll(), error);
}

}  // namespace tervane
