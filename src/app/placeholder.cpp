// placeholder: remove once the folder has real sources
