/*
 * Walks both texts with one index each, and the first difference decides. isNewer() builds on
 * compare() and looks at the builds only when the versions tie.
 */
#include "VersionComparator.h"

namespace {

// Only ASCII digits; QChar::isDigit() would also accept those of other scripts.
bool isDigit(QChar character)
{
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

} // namespace

int VersionComparator::compare(const QString& left, const QString& right)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() && j < right.size()) {
        if (isDigit(left.at(i)) && isDigit(right.at(j))) {
            qsizetype leftEnd = i;
            qsizetype rightEnd = j;
            while (leftEnd < left.size() && isDigit(left.at(leftEnd))) {
                ++leftEnd;
            }
            while (rightEnd < right.size() && isDigit(right.at(rightEnd))) {
                ++rightEnd;
            }
            // Compare by value without converting, so any length of digits works.
            QStringView leftRun = QStringView(left).mid(i, leftEnd - i);
            QStringView rightRun = QStringView(right).mid(j, rightEnd - j);
            // Keeps at least one digit, so "02" becomes "2" and "000" becomes "0".
            while (leftRun.size() > 1 && leftRun.front() == QLatin1Char('0')) {
                leftRun = leftRun.mid(1);
            }
            while (rightRun.size() > 1 && rightRun.front() == QLatin1Char('0')) {
                rightRun = rightRun.mid(1);
            }
            // Without leading zeros the longer run is the larger number: 10 beats 9 here. For
            // equal lengths, text order is value order.
            if (leftRun.size() != rightRun.size()) {
                return leftRun.size() < rightRun.size() ? -1 : 1;
            }
            if (const int order = leftRun.compare(rightRun); order != 0) {
                return order < 0 ? -1 : 1;
            }
            // Equal runs may differ in length, as "02" and "2" do, so each index moves to its own
            // end.
            i = leftEnd;
            j = rightEnd;
            continue;
        }
        if (left.at(i) != right.at(j)) {
            return left.at(i) < right.at(j) ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // One text is used up: "2.0" against "2.0.1" leaves ".1" on the right and gives -1.
    if (i < left.size()) {
        return 1;
    }
    return j < right.size() ? -1 : 0;
}

bool VersionComparator::isNewer(const QString& version, const QString& build, const QString& otherVersion,
                                const QString& otherBuild)
{
    const int byVersion = compare(version, otherVersion);
    return byVersion > 0 || (byVersion == 0 && compare(build, otherBuild) > 0);
}
