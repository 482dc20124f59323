// Menus and accelerator tables as data in the resource bundle, the way dialog
// templates are: ":/menus/menu_<id>.json" and ":/menus/accelerators_<id>.json".
//
//   { "id": 128, "popups": [ { "text": "&File",
//       "items": [ { "text": "E&xit", "command": 57665 } ] } ] }
//   { "id": 128, "entries": [ { "keys": "Ctrl+N", "command": 57600 } ] }
//
// Keys are written in QKeySequence's portable text ("Shift+Ins", "Alt+Backspace").
#pragma once

#include <QByteArray>
#include <QKeySequence>
#include <QString>

#include <optional>
#include <vector>

namespace tervane {

struct MenuItemResource {
    QString text;  // with its '&' mnemonic
    int command = 0;
};

struct MenuPopupResource {
    QString text;
    std::vector<MenuItemResource> items;
};

struct MenuResource {
    int id = 0;
    std::vector<MenuPopupResource> popups;
};

struct AcceleratorEntry {
    QKeySequence keys;
    int command = 0;
};

struct AcceleratorTable {
    int id = 0;
    std::vector<AcceleratorEntry> entries;
};

std::optional<MenuResource> ParseMenuResource(const QByteArray& json, QString* error = nullptr);
std::optional<AcceleratorTable> ParseAcceleratorTable(const QByteArray& json,
                                                      QString* error = nullptr);

std::optional<MenuResource> LoadMenuResource(int id, QString* error = nullptr);
std::optional<AcceleratorTable> LoadAcceleratorTable(int id, QString* error = nullptr);

}  // namespace tervane
