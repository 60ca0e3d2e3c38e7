#pragma once
// Column widths between the file and the host. A file stores a width that includes the cell
// padding, in units of the default font's digit (7 pixels for Calibri 11), rounded down to
// 1/256; the host shows the width without the padding, in characters, to two decimals. The
// conversion goes through whole pixels, as the host does, so a width read and written again
// comes back the same (and does not grow by the padding on every save).

namespace tf::embedded::io {

// The host's width in characters (ColumnWidth) of a width as a file stores it.
double CharsFromFileWidth(double fileWidth);
// The default column width in characters of a sheet whose sheetFormatPr gives only
// baseColWidth (characters without padding): the host rounds the pixels up to a multiple of 8.
double CharsFromBaseWidth(double baseWidth);
// The width a file stores for a width in characters (the inverse of CharsFromFileWidth).
double FileWidthFromChars(double chars);

}  // namespace tf::embedded::io
