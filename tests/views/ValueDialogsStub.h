// A stand-in for the value dialogs that answers every question with Cancel;
// a test derives from it and answers the questions it asks.
#pragma once

#include <string>
#include <vector>

#include "views/ValueQuestions.h"

namespace lumora::test {

class CValueDialogsStub : public IValueDialogs {
public:
    bool AskValue(CValueQuestion&) override { return false; }
    bool EditText(wxWindow*, const std::wstring&, std::wstring&) override { return false; }
    bool AskBetween(CBetweenQuestion&) override { return false; }
    bool AskDateTime(wxWindow*, const std::wstring&, TimeValue&) override { return false; }
    bool AskPeriod(wxWindow*, TimeValue&, TimeValue&) override { return false; }
    bool EditValues(wxWindow*, std::vector<std::wstring>*, std::wstring*, const wxFont*) override { return false; }
    bool AskTarget(CTargetQuestion&) override { return false; }
};

}  // namespace lumora::test
