#include "erp/model/JsonText.h"

namespace lumora::erp {

std::size_t FindNestingPastLimit(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > maxDepth) return i;
            break;
        case ']':
        case '}':
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return std::string_view::npos;
}

JsonPathError::JsonPathError(const std::string& reason, const std::string& path)
    : web::json::json_exception(reason.c_str()), m_Reason(reason), m_Path(path) {
    prepend({});
}

void JsonPathError::prepend(const std::string& segment) {
    if (m_Path.empty()) m_Path = segment;
    else if (!segment.empty()) m_Path = m_Path.front() == '[' ? segment + m_Path : segment + "." + m_Path;
    m_Text = m_Path.empty() ? m_Reason : m_Path + ": " + m_Reason;
}

web::json::value ParseJsonText(const std::string& text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw web::json::json_exception(("the text is " + std::to_string(text.size()) + " bytes long, more than " +
                                         std::to_string(limits.maxBytes)).c_str());
    const std::size_t at = FindNestingPastLimit(text, limits.maxDepth);
    if (at != std::string_view::npos)
        throw web::json::json_exception(("the text nests deeper than " + std::to_string(limits.maxDepth) +
                                         " levels at byte " + std::to_string(at)).c_str());
    return web::json::value::parse(text);
}

}  // namespace lumora::erp
