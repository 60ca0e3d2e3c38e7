#pragma once
// Compares two workbooks in everything the engine keeps, colours compared by the RGB they
// show (a file written by libxlsxwriter carries RGB where the original had theme colours).
// Returns the differences as readable lines, empty when the books are equal.

#include <string>
#include <vector>

#include "hosts/embedded/Book.h"

namespace tf::embedded::io::test {

std::vector<std::string> DiffBooks(const Book& a, const Book& b);

}  // namespace tf::embedded::io::test
