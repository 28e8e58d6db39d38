#pragma once

#include <QRegularExpression>

// A new expression that tells whether a whole text is an e-mail address:
// emailPredicate().match(text).hasMatch().
QRegularExpression emailPredicate();
