int placeholder_keyboard;
