// One named part of a multipart form, and the form that message records
// write their parts into and read them from. No service command sends a
// form; the records keep the form operations so that every record can be
// written and read both ways.
#pragma once

#include <cpprest/details/basic_types.h>

#include <istream>
#include <memory>
#include <ostream>
#include <vector>

namespace lumora::erp {

class HttpContent {
public:
    HttpContent() = default;
    virtual ~HttpContent();

    virtual utility::string_t getContentDisposition() const;
    virtual void setContentDisposition(const utility::string_t& value);
    virtual utility::string_t getName() const;
    virtual void setName(const utility::string_t& value);
    virtual utility::string_t getFileName() const;
    virtual void setFileName(const utility::string_t& value);
    virtual utility::string_t getContentType() const;
    virtual void setContentType(const utility::string_t& value);
    virtual std::shared_ptr<std::istream> getData() const;
    virtual void setData(const std::shared_ptr<std::istream>& data);
    // Copies the whole data stream, from its start, to the stream; a part
    // without data writes nothing.
    virtual void writeTo(std::ostream& stream);

private:
    utility::string_t m_ContentDisposition;
    utility::string_t m_Name;
    utility::string_t m_FileName;
    utility::string_t m_ContentType;
    std::shared_ptr<std::istream> m_Data;
};

// The parts in the order they were added; a name finds the first part that
// carries it.
class MultipartFormData {
public:
    MultipartFormData() = default;
    virtual ~MultipartFormData();

    virtual void add(const std::shared_ptr<HttpContent>& content);
    virtual std::shared_ptr<HttpContent> getContent(const utility::string_t& name) const;
    virtual bool hasContent(const utility::string_t& name) const;

    const std::vector<std::shared_ptr<HttpContent>>& parts() const { return m_Parts; }

private:
    std::vector<std::shared_ptr<HttpContent>> m_Parts;
};

}  // namespace lumora::erp
