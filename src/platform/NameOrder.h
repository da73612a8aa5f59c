#pragma once

#include <QStringList>

// The order a German reader expects of names (teams, pictures), ignoring case: "Ulm",
// "Ülzen", "Zwickau", whatever locale the system runs in (a "C" locale would put "Ülzen" after
// "Zwickau"). Names equal but for case keep a fixed order.
namespace NameOrder {

void sort(QStringList &names);

} // namespace NameOrder
