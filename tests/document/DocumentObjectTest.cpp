#include <gtest/gtest.h>

#include "document/VexoDoc.h"

namespace lumora {
namespace {

TEST(DocumentObject, NewDocumentHasOneProjectAndTwoCalendars) {
    CVexoDoc doc;
    EXPECT_EQ(doc.Projects().GetSize(), 1);
    EXPECT_EQ(doc.Calendars().GetSize(), 2);
}

}  // namespace
}  // namespace lumora
