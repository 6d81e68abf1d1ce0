// The application framework: application, window, dialog and control objects over the
// platform's windows, under the old type names (TApplication, TWindow, TDialog, TEdit ...).
//
// Message handling by number. Every window object owns the window it created or was bound to;
// the framework's window procedure finds the object and calls Dispatch, which looks the message
// number up in the object's table (RespondTo, filled by constructors) and otherwise runs the
// framework's own handling of that number, ending in DefWndProc: DefWindowProc for a window the
// framework created, the window's previous procedure for a bound one (a dialog's: the dialog
// manager with its class's look; a control's: the control). WM_COMMAND goes to WMCommand, which
// looks the id up in the command table (menus and accelerators: RespondToCommand, ending in
// DefCommandProc) or, for a notification from a control, in the child table (RespondToChild,
// ending in DefChildProc).
//
// Life cycle. Create makes the window (or binds a dialog item), then calls SetupWindow, whose
// inherited part creates the child objects' windows, so a derived SetupWindow that calls the
// inherited one first finds its children ready. CanClose asks the children; closing (WM_CLOSE,
// CloseWindow) asks CanClose first — the application's CanClose for its main window — and
// destroys the window only when it agrees. Destroying the main window ends the message loop.
// An object deletes its child objects and destroys its window (if still there) when it is
// deleted; a window destroyed from outside leaves its object without a window (HWindow null).
#pragma once

#include <platform/controls.h>
#include <platform/dialogs.h>
#include <platform/types.h>
#include <platform/user.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orv::framework {

// A message as the framework hands it to a handler; Result is what the sender gets.
struct TMessage {
  HWND Receiver = nullptr;
  UINT Message = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;

  WORD LoWord() const { return LOWORD(static_cast<DWORD>(LParam)); }
  WORD HiWord() const { return HIWORD(static_cast<DWORD>(LParam)); }
  int CommandId() const { return GET_WM_COMMAND_ID(WParam, LParam); }
  WORD NotifyCode() const { return GET_WM_COMMAND_CMD(WParam, LParam); }
  HWND Control() const { return GET_WM_COMMAND_HWND(WParam, LParam); }
};

using THandler = std::function<void(TMessage&)>;

class TApplication;

// What windows, dialogs and controls share.
class TWindowsObject {
 public:
  explicit TWindowsObject(TWindowsObject* parent);
  virtual ~TWindowsObject();
  TWindowsObject(const TWindowsObject&) = delete;
  TWindowsObject& operator=(const TWindowsObject&) = delete;

  HWND HWindow = nullptr;
  TWindowsObject* Parent() const { return parent_; }
  std::string Title;

  // Makes the window and runs SetupWindow; false when the window could not be made.
  virtual bool Create() = 0;
  // Creates the windows of the child objects (those without one yet); false when one fails.
  bool CreateChildren();
  // After the window exists: the inherited part creates the children's windows.
  virtual void SetupWindow();
  // Whether the window may close: by default, when every child agrees.
  virtual bool CanClose();
  // Closes when CanClose (the application's, for the main window) agrees.
  virtual void CloseWindow();
  // Destroys the window and deletes the object (and with it its children). Only for objects
  // made with new; a child is taken out of its parent's list first.
  void ShutDownWindow();
  // Destroys the window without asking; the object stays.
  virtual void Destroy();

  // The child objects, in the order they were made (which is also their creation order).
  const std::vector<TWindowsObject*>& Children() const { return children_; }
  template <class F>
  void ForEach(F action) const {
    auto copy = children_;
    for (TWindowsObject* child : copy) action(child);
  }
  template <class F>
  TWindowsObject* FirstThat(F test) const {
    for (TWindowsObject* child : children_) {
      if (test(child)) return child;
    }
    return nullptr;
  }
  // The child object bound to control `id`, or null.
  TWindowsObject* ChildWithId(int id) const;
  int GetId() const;

  // Message handling by number: a handler replaces the framework's own handling of the message.
  void RespondTo(UINT message, THandler handler);
  template <class W>
  void RespondTo(UINT message, void (W::*handler)(TMessage&)) {
    RespondTo(message, [this, handler](TMessage& m) { (static_cast<W*>(this)->*handler)(m); });
  }
  // WM_COMMAND from a menu or an accelerator with this id.
  void RespondToCommand(int id, THandler handler);
  template <class W>
  void RespondToCommand(int id, void (W::*handler)(TMessage&)) {
    RespondToCommand(id, [this, handler](TMessage& m) { (static_cast<W*>(this)->*handler)(m); });
  }
  // WM_COMMAND notifications from the control with this id.
  void RespondToChild(int id, THandler handler);
  template <class W>
  void RespondToChild(int id, void (W::*handler)(TMessage&)) {
    RespondToChild(id, [this, handler](TMessage& m) { (static_cast<W*>(this)->*handler)(m); });
  }

  // One message through the table and the framework's handling; returns the result.
  virtual void Dispatch(TMessage& msg);
  LRESULT SendMsg(UINT message, WPARAM wParam, LPARAM lParam) const;

  // The default processing of a message (see the top of this file).
  virtual void DefWndProc(TMessage& msg);
  virtual void DefCommandProc(TMessage& msg);
  virtual void DefChildProc(TMessage& msg);
  virtual void WMCommand(TMessage& msg);
  virtual void WMClose(TMessage& msg);
  virtual void WMDestroy(TMessage& msg);

  TApplication* GetApplication() const;
  HINSTANCE GetInstance() const;

 protected:
  // The handler registered for this WM_COMMAND (by source and id); false when there is none.
  bool RunCommandTable(TMessage& msg);
  // Attaches the object to `hwnd`; with `subclass` the window's procedure becomes the
  // framework's and the old one the default.
  void Bind(HWND hwnd, bool subclass);
  // Called once the window is gone (WM_NCDESTROY).
  virtual void Unbound() {}
  WNDPROC default_proc_ = nullptr;

 private:
  friend LRESULT CALLBACK framework_window_proc(HWND, UINT, WPARAM, LPARAM);
  friend class TApplication;
  void RemoveChild(TWindowsObject* child);
  void Detach();

  TWindowsObject* parent_ = nullptr;
  std::vector<TWindowsObject*> children_;
  std::unordered_map<UINT, THandler> messages_;
  std::unordered_map<int, THandler> commands_;
  std::unordered_map<int, THandler> child_notifications_;
  bool bound_ = false;
};

// The framework's window procedure (every framework class and every bound window uses it).
LRESULT CALLBACK framework_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The object of a window, or null.
TWindowsObject* object_of(HWND hwnd);

// The creation attributes; the framework keeps X, Y, W, H at the window's normal (restored)
// position: the screen rectangle of a top-level window, the parent's client coordinates of a
// child, updated on WM_MOVE and WM_SIZE while the window is neither minimised nor maximised.
struct TWindowAttr {
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = CW_USEDEFAULT;
  int Y = 0;
  int W = CW_USEDEFAULT;
  int H = 0;
  HMENU Menu = nullptr;  // the menu bar
  int Id = 0;            // a child's control id
  LPVOID Param = nullptr;
};

class TWindow : public TWindowsObject {
 public:
  // A top-level window when `parent` is null (WS_OVERLAPPEDWINDOW), else a visible child.
  TWindow(TWindowsObject* parent, const char* title);
  TWindowAttr Attr;

  bool Create() override;
  // The class the window is made of; a derived window with its own look names its own class
  // and adds to the defaults in GetWindowClass.
  virtual const char* GetClassName() const;
  // Defaults: CS_HREDRAW | CS_VREDRAW, the application icon, the arrow cursor, the window
  // colour as background, the framework's procedure.
  virtual void GetWindowClass(WNDCLASS& wc) const;
  bool Register() const;

  void Dispatch(TMessage& msg) override;

 private:
  void KeepNormalPosition();
};

// Where a framework dialog is made; PDECK points these at the custom-control look.
using DialogBoxParamFn = int (*)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);
using CreateDialogParamFn = HWND (*)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);
void SetDialogCreation(DialogBoxParamFn modal, CreateDialogParamFn modeless);

// A dialog from a template (a name or MAKEINTRESOURCE number of the instance). Its window is
// the dialog manager's, taken over at WM_INITDIALOG, where SetupWindow runs (children bound to
// their items first). IDOK runs Ok, IDCANCEL Cancel.
class TDialog : public TWindowsObject {
 public:
  TDialog(TWindowsObject* parent, LPCSTR templateName, HINSTANCE instance = nullptr);
  ~TDialog() override;

  // Modal: runs the dialog and returns its end code (-1 when it could not be made).
  virtual int Execute();
  // Modeless; the application passes its keys through IsDialogMessage.
  bool Create() override;
  bool IsModal() const { return modal_; }

  // Ends a modal dialog with `code`; destroys a modeless one.
  virtual void CloseWindow(int code);
  void CloseWindow() override;
  // CanClose agrees: ends with IDOK.
  virtual void Ok(TMessage& msg);
  // Ends with IDCANCEL.
  virtual void Cancel(TMessage& msg);
  void WMCommand(TMessage& msg) override;
  // The dialog manager's: Cancel through IDCANCEL.
  void WMClose(TMessage& msg) override;
  void Destroy() override;

  LPCSTR TemplateName() const { return template_name_; }

 private:
  friend BOOL CALLBACK framework_dialog_proc(HWND, UINT, WPARAM, LPARAM);
  void Unbound() override;
  LPCSTR template_name_;
  std::string template_copy_;
  HINSTANCE instance_;
  bool modal_ = false;
};

BOOL CALLBACK framework_dialog_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Controls. The first constructor makes a new control in its parent; the resource
// constructor binds an item of the parent dialog's template when the dialog is set up.
class TControl : public TWindow {
 public:
  TControl(TWindowsObject* parent, int id, const char* title, int x, int y, int w, int h);
  TControl(TWindowsObject* parent, int resourceId);
  bool Create() override;
  bool FromResource() const { return from_resource_; }

 private:
  bool from_resource_ = false;
};

class TButton : public TControl {
 public:
  TButton(TWindowsObject* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault);
  TButton(TWindowsObject* parent, int resourceId) : TControl(parent, resourceId) {}
  const char* GetClassName() const override { return "BUTTON"; }
};

class TCheckBox : public TButton {
 public:
  TCheckBox(TWindowsObject* parent, int id, const char* text, int x, int y, int w, int h);
  TCheckBox(TWindowsObject* parent, int resourceId) : TButton(parent, resourceId) {}
  void Check() { SetCheck(BF_CHECKED); }
  void Uncheck() { SetCheck(BF_UNCHECKED); }
  void Toggle();
  UINT GetCheck() const;
  void SetCheck(UINT state);
  static constexpr UINT BF_UNCHECKED = 0;
  static constexpr UINT BF_CHECKED = 1;
  static constexpr UINT BF_GRAYED = 2;
};

class TRadioButton : public TCheckBox {
 public:
  TRadioButton(TWindowsObject* parent, int id, const char* text, int x, int y, int w, int h);
  TRadioButton(TWindowsObject* parent, int resourceId) : TCheckBox(parent, resourceId) {}
};

class TGroupBox : public TControl {
 public:
  TGroupBox(TWindowsObject* parent, int id, const char* text, int x, int y, int w, int h);
  TGroupBox(TWindowsObject* parent, int resourceId) : TControl(parent, resourceId) {}
  const char* GetClassName() const override { return "BUTTON"; }
};

class TStatic : public TControl {
 public:
  TStatic(TWindowsObject* parent, int id, const char* text, int x, int y, int w, int h);
  TStatic(TWindowsObject* parent, int resourceId) : TControl(parent, resourceId) {}
  const char* GetClassName() const override { return "STATIC"; }
  std::string GetText() const;
  // Copies at most size - 1 characters; returns the length copied.
  int GetText(char* buffer, int size) const;
  void SetText(const char* text);
  void Clear() { SetText(""); }
  int GetTextLen() const;
};

class TEdit : public TStatic {
 public:
  // A single-line (or, with `multiLine`, a multi-line scrolling) edit holding at most
  // textLimit - 1 characters (0: no limit).
  TEdit(TWindowsObject* parent, int id, const char* text, int x, int y, int w, int h, int textLimit, bool multiLine);
  TEdit(TWindowsObject* parent, int resourceId, int textLimit = 0);
  const char* GetClassName() const override { return "EDIT"; }
  void SetupWindow() override;
  void Insert(const char* text);  // replaces the selection
  void SetSelection(int start, int end);
  void GetSelection(int& start, int& end) const;
  void SetReadOnly(bool readOnly);
  int GetNumLines() const;
  bool IsModified() const;
  int TextLimit() const { return text_limit_; }

 private:
  int text_limit_ = 0;
};

class TListBox : public TControl {
 public:
  TListBox(TWindowsObject* parent, int id, int x, int y, int w, int h);
  TListBox(TWindowsObject* parent, int resourceId);
  const char* GetClassName() const override { return "LISTBOX"; }
  // Indexes and LB_ERR (-1) as the list box answers.
  virtual int AddString(const char* text);
  virtual int InsertString(const char* text, int index);
  virtual int DeleteString(int index);
  virtual void ClearList();
  virtual int GetCount() const;
  virtual int GetSelIndex() const;
  virtual int SetSelIndex(int index);
  virtual int FindString(const char* prefix, int after) const;
  virtual int GetStringLen(int index) const;
  // The item's text, empty for an index out of range.
  std::string GetString(int index) const;
  std::string GetSelString() const { return GetString(GetSelIndex()); }

 protected:
  // The list's messages: LB_* here, CB_* in the combo box.
  struct Messages {
    UINT add, insert, remove, reset, count, getsel, setsel, find, textlen, text;
  };
  static Messages ListMessages();
  static Messages ComboMessages();
  TListBox(TWindowsObject* parent, int resourceId, const Messages& m) : TControl(parent, resourceId), msg_(m) {}
  TListBox(TWindowsObject* parent, int id, int x, int y, int w, int h, const Messages& m);

 private:
  Messages msg_;
};

class TComboBox : public TListBox {
 public:
  TComboBox(TWindowsObject* parent, int id, int x, int y, int w, int h, DWORD comboStyle, int textLimit);
  TComboBox(TWindowsObject* parent, int resourceId, int textLimit = 0);
  const char* GetClassName() const override { return "COMBOBOX"; }
  void SetupWindow() override;
  void ShowList(bool show = true);
  bool IsListShown() const;
  // The selection field's text.
  std::string GetText() const;
  void SetText(const char* text);

 private:
  int text_limit_ = 0;
};

// The application: creates the main window, runs the message loop (modeless dialogs through
// IsDialogMessage, then the accelerators of HAccTable for the main window, then
// TranslateMessage and DispatchMessage), calls IdleAction while the queue is empty until it
// returns false, and returns the WM_QUIT code. One application per process.
class TApplication {
 public:
  TApplication(const char* name, HINSTANCE instance = nullptr, HINSTANCE prevInstance = nullptr,
               int cmdShow = SW_SHOWNORMAL);
  virtual ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  std::string Name;
  HINSTANCE hInstance = nullptr;
  HINSTANCE hPrevInstance = nullptr;
  int nCmdShow = SW_SHOWNORMAL;
  HACCEL HAccTable = nullptr;
  int Status = 0;  // non-zero: start-up failed
  TWindow* MainWindow = nullptr;

  // Only when no earlier instance runs (there never is one here): a hook for start-up work.
  virtual void InitApplication() {}
  // Creates and shows the main window; Status becomes non-zero when it fails.
  virtual void InitInstance();
  // Sets MainWindow; the default is a plain TWindow titled with the name.
  virtual void InitMainWindow();
  // InitApplication, InitInstance, the message loop; returns Status or the WM_QUIT code.
  virtual int Run();
  // Asked before the main window closes: the main window's CanClose.
  virtual bool CanClose();
  // Called while the queue is empty; return true to be called again before waiting.
  virtual bool IdleAction() { return false; }
  // One message: true when a modeless dialog or the accelerators took it.
  virtual bool ProcessAppMsg(MSG& msg);

  // Creates the window of `object`; deletes the object and returns null when that fails.
  TWindowsObject* MakeWindow(TWindowsObject* object);
  // Runs a modal dialog, deletes it and returns its end code (-1 when it could not be made).
  int ExecDialog(TDialog* dialog);

 protected:
  virtual void MessageLoop();
};

// The application object of this process, or null.
TApplication* GetApplicationObject();

}  // namespace orv::framework
