int placeholder_tone;
