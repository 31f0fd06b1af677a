// The file exchange's dialog seam (exchange::IExchangeDialogs) with the
// desktop's file dialog, modal over the program's top window.
#pragma once

#include "exchange/BrintaLink.h"

namespace lumora {

class CWxExchangeDialogs : public exchange::IExchangeDialogs {
public:
    bool AskOpenPath(const std::wstring& caption, const std::wstring& filter, const std::wstring& initial,
                     std::wstring& path) override;
};

}  // namespace lumora
