#include "views/MenuModel.h"

#include "platform/Resources.h"

namespace lumora {

CMenuNode CMenuNode::Item(int id, std::wstring text, bool enabled) {
    CMenuNode n;
    n.Id = id;
    n.Text = std::move(text);
    n.Enabled = enabled;
    return n;
}

CMenuNode CMenuNode::Popup(std::wstring text, std::vector<CMenuNode> items) {
    CMenuNode n;
    n.Text = std::move(text);
    n.Submenu = true;
    n.Items = std::move(items);
    return n;
}

CMenuNode CMenuNode::Line() {
    CMenuNode n;
    n.Separator = true;
    return n;
}

CMenuNode* CMenuNode::SubmenuAt(int position) {
    if (position < 0 || position >= Count()) return nullptr;
    CMenuNode& n = Items[static_cast<size_t>(position)];
    return n.Submenu ? &n : nullptr;
}

void CMenuNode::InsertAt(int position, CMenuNode node) {
    if (position < 0 || position > Count()) position = Count();
    Items.insert(Items.begin() + position, std::move(node));
}

bool CMenuNode::RemoveAt(int position) {
    if (position < 0 || position >= Count()) return false;
    Items.erase(Items.begin() + position);
    return true;
}

int CMenuNode::RemoveId(int id) {
    const size_t before = Items.size();
    std::erase_if(Items, [id](const CMenuNode& n) { return !n.Submenu && !n.Separator && n.Id == id; });
    return static_cast<int>(before - Items.size());
}

CMenuNode* CMenuNode::Find(int id) {
    for (CMenuNode& n : Items) {
        if (!n.Submenu && !n.Separator && n.Id == id) return &n;
        if (n.Submenu)
            if (CMenuNode* f = n.Find(id)) return f;
    }
    return nullptr;
}

int CMenuNode::FirstId() const {
    if (Items.empty()) return -1;
    const CMenuNode& first = Items.front();
    return first.Separator || first.Submenu ? 0 : first.Id;
}

namespace {
void Fill(CMenuNode& node, int menu, const std::string& path, int depth) {
    for (const MenuResItem& item : LoadMenuItems(menu, path)) {
        if (item.IsSeparator()) {
            node.Append(CMenuNode::Line());
        } else if (item.Command == 0) {
            CMenuNode sub = CMenuNode::Popup(item.Text);
            // A template nests a few levels; a loop in the file stops here.
            if (depth < 8) Fill(sub, menu, path + "/" + std::to_string(item.Position), depth + 1);
            node.Append(std::move(sub));
        } else {
            node.Append(CMenuNode::Item(item.Command, item.Text));
        }
    }
}
}  // namespace

CMenuNode LoadResMenu(int menu, const std::string& path) {
    CMenuNode root = CMenuNode::Popup(L"");
    Fill(root, menu, path, 0);
    return root;
}

bool HasResMenu(int menu) { return !LoadMenuPaths(menu).empty(); }

}  // namespace lumora
