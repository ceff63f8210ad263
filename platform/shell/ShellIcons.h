#pragma once
// Icons of the shell namespace: one image list shared by every view, whose indexes stay the same
// for the whole run, and icon values. An icon is a value: each copy owns what it holds, so two
// objects never share (and never destroy twice) one handle.
#include <memory>
#include <string>
#include <vector>

class QIcon;

namespace plat {

struct ShellNode;

class Icon {
  public:
    Icon();
    ~Icon();
    Icon(const Icon& other);
    Icon& operator=(const Icon& other);
    Icon(Icon&& other) noexcept;
    Icon& operator=(Icon&& other) noexcept;

    bool IsNull() const;
    // For the layer's drawing code.
    explicit Icon(const QIcon& icon);
    const QIcon& ToQIcon() const;

  private:
    std::unique_ptr<QIcon> FIcon;
};

// The system image list: icons are found by a key (a freedesktop icon name such as "folder" or
// "image-jpeg") and looked up in the icon theme, then in the file icon provider, then among the
// style's standard icons, so that a machine without a theme still shows icons.
class ShellImageList {
  public:
    // The index of key, added at the end when new.
    int IndexOf(const std::string& key);
    int Count() const { return static_cast<int>(FKeys.size()); }
    // The key at index; empty outside the list.
    std::string KeyOf(int index) const;
    // The icon at index, null outside the list; small is 16 pixels, large 32.
    Icon IconAt(int index, bool small) const;

  private:
    std::vector<std::string> FKeys;
};

ShellImageList& SystemImageList();

// The image-list key of a node, closed or open.
std::string ShellIconKey(const ShellNode& node, bool open);
// The type description of a node.
std::string ShellTypeName(const ShellNode& node);

}  // namespace plat
