// data layer
