#pragma once

class QWidget;

// Makes AOwner's window the owner of the top-level window AWindow: the window manager keeps an
// owned window above its owner and minimises and restores it with it. No owner clears it. Both
// get their native windows here when they have none yet.
void SetOwnerWindow(QWidget& AWindow, QWidget* AOwner);

// Places AWindow in the middle of AOwner's frame; nothing without an owner.
void CentreOnOwner(QWidget& AWindow, const QWidget* AOwner);
