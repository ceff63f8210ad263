// A layer header as the layering check reads it: two accessors hand out toolkit types, and its
// interface hands a POSIX header and type to whoever includes it: 2 problems here.
#include <sys/types.h>

#include <QImage>
#include <string>

class QCursor;
class QWidget;

namespace plat {

class TControl;

class TPicture {
  public:
    int Width() const;
    QImage& Image() { return FImage; }
    friend QWidget* WidgetOf(const TControl* control);
    friend QCursor CursorOf(int cursor);
    static TPicture FromResource(const std::string& name);

  private:
    QImage FImage;
};

bool SavePicture(const TPicture& picture, mode_t mode);

}  // namespace plat
