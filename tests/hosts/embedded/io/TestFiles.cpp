/*
 * Builds and inspects the files behind the file-layer tests: scratch folders with random names,
 * worksheet and workbook parts as text, zip packages written and read through libzip, and
 * well-formedness checks with expat. Parts is a map from part name to text. MinimalWorkbook makes
 * one, AddPart extends it and WriteZip writes it. ReadPart and MalformedPart open the package
 * afresh on each call, so they work on any file a save produced.
 */
#include "TestFiles.h"

#include <expat.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tf::embedded::io::test {

ScratchDir::ScratchDir() {
  // One generator per process, seeded once, so each folder name in a run is drawn anew.
  static std::mt19937_64 rng(std::random_device{}());
  const char* base = std::getenv("TF_BINARY_DIR");
  // The folder goes under TF_BINARY_DIR/test-scratch when that variable is set, and under the
  // system temp folder otherwise.
  std::filesystem::path root = base ? std::filesystem::path(base) / "test-scratch" : std::filesystem::temp_directory_path();
  path_ = (root / ("io-" + std::to_string(rng()))).string();
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Owner rights are added back first, so a folder a test made read-only is still removed. The
  // error_code overloads keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

// The worksheet element holds `before`, then sheetData, then `after`, so elements a test adds fall
// on the side it asks for.
std::string SheetXml(const std::string& sheetData, const std::string& after, const std::string& before) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
         before + "<sheetData>" + sheetData + "</sheetData>" + after + "</worksheet>";
}

Parts MinimalWorkbook(const std::string& sheetData, const std::string& sheetExtra) {
  Parts p;
  p["[Content_Types].xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "</Types>";
  p["_rels/.rels"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
      "</Relationships>";
  p["xl/workbook.xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
      "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  p["xl/_rels/workbook.xml.rels"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
      "</Relationships>";
  p["xl/worksheets/sheet1.xml"] = SheetXml(sheetData, sheetExtra);
  return p;
}

void AddPart(Parts& parts, const std::string& owner, const std::string& id, const std::string& type, const std::string& target,
             const std::string& part, const std::string& content) {
  const std::size_t slash = owner.find_last_of('/');
  // An owner's relationships live in a _rels folder beside it. "xl/workbook.xml" gives
  // "xl/_rels/workbook.xml.rels", and an owner without a slash gives "_rels/<owner>.rels".
  const std::string rels = (slash == std::string::npos ? "" : owner.substr(0, slash + 1)) + "_rels/" +
                           (slash == std::string::npos ? owner : owner.substr(slash + 1)) + ".rels";
  std::string& text = parts[rels];
  // The owner's first relationship creates an empty element. Each new Relationship is inserted
  // just before the closing tag, so relationships keep the order they were added in.
  if (text.empty()) text = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>";
  text.insert(text.rfind("</Relationships>"), "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
                                                  type + "\" Target=\"" + target + "\"/>");
  // Any existing part of that name is replaced.
  parts[part] = content;
}

void WriteZip(const std::string& path, const Parts& parts) {
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (z == nullptr) throw std::runtime_error("cannot create zip " + path);
  for (const auto& [name, content] : parts) {
    // With freep 0, libzip does not free the buffer and reads it only at zip_close. The content
    // must therefore stay alive until then, which holds because the caller keeps parts for the
    // whole call.
    zip_source_t* s = zip_source_buffer(z, content.data(), content.size(), 0);
    const zip_int64_t index = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error("cannot add " + name);
    // Every part is deflated at level 9.
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
  }
  // The archive is written only at zip_close, so a failure there throws.
  if (zip_close(z) != 0) throw std::runtime_error("cannot write zip " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadPart(const std::string& path, const std::string& part) {
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (z == nullptr) return {};
  std::string text;
  zip_stat_t st;
  zip_stat_init(&st);
  // The size from zip_stat decides how much is read. A missing part, or a read that returns fewer
  // bytes, gives an empty string.
  if (zip_stat(z, part.c_str(), 0, &st) == 0) {
    if (zip_file_t* f = zip_fopen(z, part.c_str(), 0)) {
      text.resize(static_cast<std::size_t>(st.size));
      if (zip_fread(f, text.data(), text.size()) != static_cast<zip_int64_t>(text.size())) text.clear();
      zip_fclose(f);
    }
  }
  // zip_discard closes the read-only handle without writing anything.
  zip_discard(z);
  return text;
}

std::string MalformedPart(const std::string& path) {
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (z == nullptr) return path + ": not a zip package";
  std::vector<std::string> names;
  // The names are collected and the handle closed before any part is read, because ReadPart opens
  // the package on its own for each name.
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names.emplace_back(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
  zip_discard(z);
  for (const std::string& name : names) {
    // Only .xml and .rels parts are checked; all others are skipped.
    if (name.size() < 4 || (name.substr(name.size() - 4) != ".xml" && name.substr(name.size() - 5) != ".rels")) continue;
    const std::string text = ReadPart(path, name);
    XML_Parser parser = XML_ParserCreate(nullptr);
    // The whole text is parsed in one call with the final flag set, so a truncated document fails
    // as well.
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    const std::string reason = ok ? "" : XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    if (!ok) return name + ": " + reason;
  }
  return {};
}

// The shell discards all output. The result is true only when the command's exit status is 0.
bool HaveProgram(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace tf::embedded::io::test
