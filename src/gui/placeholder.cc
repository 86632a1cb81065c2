// The Qt views live here.
