// A text of the declaration in a column of the text report (a participant
// as the declaration gives it, the number of a field the data type does not
// know): as it is where it keeps its line and the line's five columns whole,
// else between double quotes with what would break them escaped. A reader
// that splits the line at two blanks, and the place column at ", ", meets
// no separator inside the text either way.
#pragma once

#include <string>
#include <string_view>

namespace ravo::cli {

// Whether the text stands as it is: not empty, no double quote first, no
// blank first or last, no two blanks together, no control character (below
// U+0020, U+007F to U+009F) nor line or paragraph separator (U+2028,
// U+2029), and, in a list (the place column, whose parts ", " joins), no
// ", ".
bool standsAsItIs(std::string_view text, bool inList);

// The text as it stands, or quoted: "\"" and "\\" before a double quote and
// a backslash, "\t", "\n" and "\r", "\u" and four hexadecimal digits for
// any other control character, the separators and a blank that follows a
// blank or, in a list, a comma ("a  b" gives "\"a \\u0020b\""), every
// other character as it is.
void appendColumnText(std::string& out, std::string_view text, bool inList);

}  // namespace ravo::cli
