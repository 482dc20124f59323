// The program's string table: numbered texts kept as data in the resource
// bundle (":/strings.json", an object of "id": "text"), so every text the
// program shows is written once.
#pragma once

#include <QString>

namespace tervane {

// The framework takes the application title, the caption of every message
// box, from this entry.
inline constexpr int kAppTitleStringId = 57344;

// The text of entry id, or an empty string when there is none.
QString LoadString(int id);

// Whether the table holds entry id (an entry may be an empty text).
bool HasString(int id);

// The application title, string kAppTitleStringId.
QString ApplicationTitle();

}  // namespace tervane
