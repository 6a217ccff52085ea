// Writing JSON text straight into a reply or a column, without building a document first.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace record {

// Appends `text` as a JSON string literal (quotes included). Bytes that are not UTF-8 become
// U+FFFD, as the stores' JSON library writes them.
void AppendJsonString(std::string& out, std::string_view text);

// Appends the texts as a JSON array of strings, without blanks: ["A001","B007"].
void AppendJsonArray(std::string& out, const std::vector<std::string>& texts);

}  // namespace record
