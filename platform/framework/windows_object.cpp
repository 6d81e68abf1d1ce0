// Window objects: binding to windows, dispatch by message number, set-up, close check and the
// ownership of child objects.
#include <platform/framework_windows.h>
#include <platform/gdi.h>

#include <algorithm>

#include "framework/framework_state.h"

namespace orv::framework {

namespace {

// Maps each window to its object. An entry is made by Bind and taken out by Detach.
std::unordered_map<HWND, TWindowsObject*>& objects() {
  static std::unordered_map<HWND, TWindowsObject*> map;
  return map;
}

}  // namespace

TWindowsObject*& creating_object() {
  static TWindowsObject* object = nullptr;
  return object;
}

TWindowsObject* object_of(HWND hwnd) {
  auto it = objects().find(hwnd);
  return it == objects().end() ? nullptr : it->second;
}

LRESULT CALLBACK framework_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TWindowsObject* object = object_of(hwnd);
  if (object == nullptr && creating_object() != nullptr) {
    // The first message of a window that Create is making: the object is waiting for it.
    object = creating_object();
    // Cleared at once, since handling this message may create further windows, which must not be
    // bound to the same object.
    creating_object() = nullptr;
    // No subclassing here: the window already has this procedure, and taking it as its own default
    // would make it call itself without end.
    object->Bind(hwnd, false);
  }
  if (object == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  TMessage msg{hwnd, message, wParam, lParam, 0};
  object->Dispatch(msg);
  // The handler may have deleted the object (ShutDownWindow); look it up again.
  if (message == WM_NCDESTROY) {
    // WM_NCDESTROY is a window's last message. The entry has to go now, because the system may
    // give the same handle to a new window.
    if (TWindowsObject* still = object_of(hwnd)) still->Detach();
  }
  return msg.Result;
}

TWindowsObject::TWindowsObject(TWindowsObject* parent) : parent_(parent) {
  // The parent owns the child from here on and deletes it in its destructor.
  if (parent_ != nullptr) parent_->children_.push_back(this);
}

// Children go first. Each one takes itself off children_ through RemoveChild, which is what ends
// the loop.
TWindowsObject::~TWindowsObject() {
  while (!children_.empty()) delete children_.back();
  HWND hwnd = HWindow;
  // Detached before the window is destroyed, so that the messages of its destruction do not reach
  // a half-destroyed object. Deleting a main window therefore does not post a quit message either.
  Detach();
  if (hwnd != nullptr && IsWindow(hwnd)) DestroyWindow(hwnd);
  if (parent_ != nullptr) parent_->RemoveChild(this);
}

void TWindowsObject::RemoveChild(TWindowsObject* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void TWindowsObject::Bind(HWND hwnd, bool subclass) {
  HWindow = hwnd;
  objects()[hwnd] = this;
  bound_ = true;
  if (subclass) {
    // The old procedure must be read before it is replaced; DefWndProc passes messages on to it.
    default_proc_ = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWL_WNDPROC));
    SetWindowLongPtr(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&framework_window_proc));
  }
}

void TWindowsObject::Detach() {
  // Makes a second call harmless: the destructor detaches again after WM_NCDESTROY has done so.
  if (!bound_) return;
  bound_ = false;
  if (HWindow != nullptr) {
    objects().erase(HWindow);
    // A subclassed window that is still alive gets its own procedure back and carries on without
    // the object.
    if (default_proc_ != nullptr && IsWindow(HWindow)) {
      SetWindowLongPtr(HWindow, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(default_proc_));
    }
  }
  HWindow = nullptr;
  // Called last, when the map entry is gone and HWindow is null; TDialog::Unbound relies on that.
  Unbound();
}

bool TWindowsObject::CreateChildren() {
  // Copied because the set-up of a child may add to the list while it is walked.
  auto copy = children_;
  for (TWindowsObject* child : copy) {
    if (child->HWindow == nullptr && !child->Create()) return false;
  }
  return true;
}

void TWindowsObject::SetupWindow() { CreateChildren(); }

bool TWindowsObject::CanClose() {
  // Looks for the first child that refuses, so null means that all agree. Children without a
  // window are not asked.
  return FirstThat([](TWindowsObject* child) { return child->HWindow != nullptr && !child->CanClose(); }) == nullptr;
}

void TWindowsObject::CloseWindow() {
  TApplication* app = GetApplication();
  // For the main window the application decides, and its own CanClose asks the main window in
  // turn.
  bool may = (app != nullptr && static_cast<TWindowsObject*>(app->MainWindow) == this) ? app->CanClose() : CanClose();
  if (may) Destroy();
}

void TWindowsObject::ShutDownWindow() {
  Destroy();
  // The object must come from new and must not be touched after this call.
  delete this;
}

void TWindowsObject::Destroy() {
  // The object outlives its window: WM_NCDESTROY detaches it, and Create can make a new one.
  if (HWindow != nullptr) DestroyWindow(HWindow);
}

TWindowsObject* TWindowsObject::ChildWithId(int id) const {
  return FirstThat([id](TWindowsObject* child) { return child->HWindow != nullptr && child->GetId() == id; });
}

int TWindowsObject::GetId() const { return HWindow != nullptr ? GetDlgCtrlID(HWindow) : 0; }

// A second handler for the same number replaces the first.
void TWindowsObject::RespondTo(UINT message, THandler handler) { messages_[message] = std::move(handler); }
void TWindowsObject::RespondToCommand(int id, THandler handler) { commands_[id] = std::move(handler); }
void TWindowsObject::RespondToChild(int id, THandler handler) { child_notifications_[id] = std::move(handler); }

void TWindowsObject::Dispatch(TMessage& msg) {
  // A registered handler takes the message over completely, even WM_COMMAND or WM_CLOSE. If the
  // default is wanted as well, the handler has to call DefWndProc.
  if (auto it = messages_.find(msg.Message); it != messages_.end()) {
    it->second(msg);
    return;
  }
  switch (msg.Message) {
    case WM_COMMAND:
      WMCommand(msg);
      return;
    case WM_CLOSE:
      WMClose(msg);
      return;
    case WM_DESTROY:
      WMDestroy(msg);
      return;
    default:
      DefWndProc(msg);
  }
}

LRESULT TWindowsObject::SendMsg(UINT message, WPARAM wParam, LPARAM lParam) const {
  // Without a window the answer is 0, so callers for whom 0 is a valid result check HWindow first.
  return HWindow != nullptr ? SendMessage(HWindow, message, wParam, lParam) : 0;
}

void TWindowsObject::DefWndProc(TMessage& msg) {
  msg.Result = default_proc_ != nullptr
                   ? CallWindowProc(default_proc_, msg.Receiver, msg.Message, msg.WParam, msg.LParam)
                   : DefWindowProc(msg.Receiver, msg.Message, msg.WParam, msg.LParam);
}

void TWindowsObject::DefCommandProc(TMessage& msg) { DefWndProc(msg); }
void TWindowsObject::DefChildProc(TMessage& msg) { DefWndProc(msg); }

bool TWindowsObject::RunCommandTable(TMessage& msg) {
  // A command with a control handle comes from a child control, one without from a menu or an
  // accelerator. With two tables the same id can have a handler for each.
  auto& table = msg.Control() != nullptr ? child_notifications_ : commands_;
  auto it = table.find(msg.CommandId());
  if (it == table.end()) return false;
  it->second(msg);
  return true;
}

void TWindowsObject::WMCommand(TMessage& msg) {
  if (RunCommandTable(msg)) return;
  if (msg.Control() != nullptr) {
    DefChildProc(msg);
  } else {
    DefCommandProc(msg);
  }
}

void TWindowsObject::WMClose(TMessage&) { CloseWindow(); }

void TWindowsObject::WMDestroy(TMessage& msg) {
  TApplication* app = GetApplication();
  // Only the main window ends the message loop; the 0 becomes the application's Status.
  if (app != nullptr && static_cast<TWindowsObject*>(app->MainWindow) == this) PostQuitMessage(0);
  DefWndProc(msg);
}

TApplication* TWindowsObject::GetApplication() const { return GetApplicationObject(); }

HINSTANCE TWindowsObject::GetInstance() const {
  TApplication* app = GetApplication();
  return app != nullptr ? app->hInstance : nullptr;
}

// ---- TWindow

TWindow::TWindow(TWindowsObject* parent, const char* title) : TWindowsObject(parent) {
  if (title != nullptr) Title = title;
  if (parent != nullptr) {
    Attr.Style = WS_CHILD | WS_VISIBLE;
    // A child starts with no size, so its position and size have to be set in Attr before Create.
    Attr.X = Attr.Y = Attr.W = Attr.H = 0;
  } else {
    Attr.Style = WS_OVERLAPPEDWINDOW;
  }
}

// Names the class under which Register looks for an existing registration. A derived class with
// other class settings needs a name of its own, or it gets those registered first.
const char* TWindow::GetClassName() const { return "Orv_Window"; }

void TWindow::GetWindowClass(WNDCLASS& wc) const {
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &framework_window_proc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = GetInstance();
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A system colour is given as its number plus 1, because 0 would mean no background brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = GetClassName();
}

bool TWindow::Register() const {
  WNDCLASS wc{};
  if (GetClassInfo(GetInstance(), GetClassName(), &wc)) return true;
  wc = WNDCLASS{};
  GetWindowClass(wc);
  return RegisterClass(&wc) != 0;
}

bool TWindow::Create() {
  if (HWindow != nullptr) return true;
  if (!Register()) return false;
  HWND parent = nullptr;
  if (Parent() != nullptr) {
    parent = Parent()->HWindow;
    // A parent must have its window before its children can have theirs.
    if (parent == nullptr) return false;
  }
  // CreateWindowEx takes the control id of a child and the menu of any other window in the same
  // parameter.
  HMENU menu = (Attr.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<std::intptr_t>(Attr.Id)) : Attr.Menu;
  // The first message arrives inside CreateWindowEx, before the handle is returned, so
  // framework_window_proc finds the object through this.
  creating_object() = this;
  HWND hwnd = CreateWindowEx(Attr.ExStyle, GetClassName(), Title.c_str(), Attr.Style, Attr.X, Attr.Y, Attr.W,
                             Attr.H, parent, menu, GetInstance(), Attr.Param);
  // Still set if the class has another procedure or the creation failed; left so, the next unknown
  // window would be bound to this object.
  creating_object() = nullptr;
  if (hwnd == nullptr) return false;
  // A class of another procedure (a control): take the window over now.
  if (HWindow != hwnd) Bind(hwnd, true);
  KeepNormalPosition();
  SetupWindow();
  // SetupWindow may have closed the window again.
  return HWindow != nullptr;
}

void TWindow::KeepNormalPosition() {
  // Attr keeps the last normal rectangle while the window is minimised or maximised.
  if (HWindow == nullptr || IsIconic(HWindow) || IsZoomed(HWindow)) return;
  RECT r{};
  GetWindowRect(HWindow, &r);
  POINT origin{r.left, r.top};
  // GetWindowRect gives screen coordinates, while a child is placed within its parent: at 110,80
  // on the screen, in a client area that starts at 100,50, Attr gets 10,30.
  if (GetWindowLong(HWindow, GWL_STYLE) & WS_CHILD) ScreenToClient(GetParent(HWindow), &origin);
  Attr.X = origin.x;
  Attr.Y = origin.y;
  Attr.W = r.right - r.left;
  Attr.H = r.bottom - r.top;
}

void TWindow::Dispatch(TMessage& msg) {
  // Done before dispatch, so that a handler for the move or the new size finds Attr up to date.
  if (msg.Message == WM_MOVE || msg.Message == WM_SIZE) KeepNormalPosition();
  TWindowsObject::Dispatch(msg);
}

}  // namespace orv::framework
