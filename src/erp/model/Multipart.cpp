#include "erp/model/Multipart.h"

#include <algorithm>

namespace lumora::erp {

HttpContent::~HttpContent() = default;

utility::string_t HttpContent::getContentDisposition() const { return m_ContentDisposition; }
void HttpContent::setContentDisposition(const utility::string_t& value) { m_ContentDisposition = value; }
utility::string_t HttpContent::getName() const { return m_Name; }
void HttpContent::setName(const utility::string_t& value) { m_Name = value; }
utility::string_t HttpContent::getFileName() const { return m_FileName; }
void HttpContent::setFileName(const utility::string_t& value) { m_FileName = value; }
utility::string_t HttpContent::getContentType() const { return m_ContentType; }
void HttpContent::setContentType(const utility::string_t& value) { m_ContentType = value; }
std::shared_ptr<std::istream> HttpContent::getData() const { return m_Data; }
void HttpContent::setData(const std::shared_ptr<std::istream>& data) { m_Data = data; }

void HttpContent::writeTo(std::ostream& stream) {
    if (!m_Data) return;
    m_Data->clear();
    m_Data->seekg(0, std::ios::beg);
    char buffer[4096];
    while (m_Data->read(buffer, sizeof buffer) || m_Data->gcount() > 0) {
        stream.write(buffer, m_Data->gcount());
        if (!*m_Data) break;
    }
}

MultipartFormData::~MultipartFormData() = default;

void MultipartFormData::add(const std::shared_ptr<HttpContent>& content) { m_Parts.push_back(content); }

std::shared_ptr<HttpContent> MultipartFormData::getContent(const utility::string_t& name) const {
    const auto it = std::find_if(m_Parts.begin(), m_Parts.end(),
                                 [&](const std::shared_ptr<HttpContent>& part) { return part && part->getName() == name; });
    return it == m_Parts.end() ? nullptr : *it;
}

bool MultipartFormData::hasContent(const utility::string_t& name) const { return getContent(name) != nullptr; }

}  // namespace lumora::erp
