/*
 * Cross-casts a worksheet to its rewriter interface, giving null otherwise.
 */
#include "addin/host/TextCellRewriter.h"

#include "addin/host/Worksheet.h"

namespace tf::host {

TextCellRewriter* TextRewriterOf(Worksheet& sheet) { return dynamic_cast<TextCellRewriter*>(&sheet); }

}  // namespace tf::host
