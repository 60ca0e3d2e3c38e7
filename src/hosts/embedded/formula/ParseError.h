#pragma once
// Why a formula text could not be read: a message for the user and the character (counted
// from 1, within the text as given) where reading stopped.

#include <cstddef>
#include <string>

namespace tf::formula {

struct ParseError {
  std::string message;
  std::size_t position = 0;
};

}  // namespace tf::formula
