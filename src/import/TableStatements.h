#pragma once
// The statements that read a whole table, in the order they are tried: first with the driver's
// own identifier quote character, then between brackets, back-quotes, apostrophes and double
// quotes. In every form the closing quote character inside a name is doubled, so where the
// form's quote is the driver's, the name stays one quoted name. A fall-back form is a guess
// about the driver's dialect, and where the guess is wrong its quote characters are no quotes
// at all: so it is offered only for names that hold no quote character of any form, no ";", no
// comment mark ("--", "/*") and no control character, whose text then cannot end the statement,
// start another or hide the rest, whatever the dialect. A name can never change what the
// statement does. A schema, when the source has one, qualifies the name in the same quoting.
//
//   TableStatements("", "Order Details", "\"") -> Select * From "Order Details",
//                                                  Select * From [Order Details], ...

#include <string>
#include <string_view>
#include <vector>

namespace tf::odbc {

// The name between the quote characters (open, close), every close character doubled.
std::string QuoteIdentifier(std::string_view name, char open, char close);

// driverQuote: what SQL_IDENTIFIER_QUOTE_CHAR answered ("" when the driver has none).
std::vector<std::string> TableStatements(std::string_view schema, std::string_view table, std::string_view driverQuote);

}  // namespace tf::odbc
