// The folder picker: the shell's folder tree with OK and Cancel. The tree's folder controller
// (KitShellFolder, on the desktop, observing changes) is made by the window itself.
object BrowseFoldersWnd: TBrowseFoldersWnd
  Caption = 'Przeglądanie w poszukiwaniu folderu'
  ClientWidth = 383
  ClientHeight = 352
  BorderStyle = bsDialog
  Position = poScreenCenter
  Font.Name = 'Tahoma'
  Font.Height = -13
  OnShow = FormShow
  object LCaption: TLabel
    Left = 8
    Top = 16
    Width = 367
    Height = 25
    AutoSize = False
    Caption = 'LCaption'
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Charset = EASTEUROPE_CHARSET
  end
  object DirTree: TKitShellTree
    Left = 8
    Top = 40
    Width = 369
    Height = 249
    Anchors = [akLeft, akTop, akRight, akBottom]
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Charset = EASTEUROPE_CHARSET
    HideSelection = False
    Indent = 23
    Options = [toShowFolders, toAllowRename, toAllowDrag, toAllowDrop, toExpandTopNode, toShellMenu]
    TabOrder = 2
  end
  object BOK: TButton
    Left = 166
    Top = 304
    Width = 97
    Height = 33
    Caption = 'OK'
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Charset = EASTEUROPE_CHARSET
    TabOrder = 1
    OnClick = BOKClick
  end
  object BCancel: TButton
    Left = 280
    Top = 304
    Width = 97
    Height = 33
    Caption = 'Anuluj'
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Charset = EASTEUROPE_CHARSET
    TabOrder = 0
    OnClick = BCancelClick
  end
end
