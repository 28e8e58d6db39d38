#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Property lists crafted the way an attacker or a damaged disk would write them, each with the error
// PropertyList gives for it.
struct CraftedPropertyList {
    QString name;
    QByteArray data;
    QString message;
};

std::vector<CraftedPropertyList> craftedPropertyLists();

// A binary property list holding {"d": date}, the date given in seconds from 2001-01-01 UTC.
QByteArray binaryPropertyListDate(double secondsSinceReference);
