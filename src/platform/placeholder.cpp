namespace dedid::platform {}
