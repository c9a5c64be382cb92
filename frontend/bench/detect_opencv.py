# The nearest OpenCV pipeline to the engine's detection, single-threaded, for the detection
# benchmark: reads the raw gray image written by detect.mjs, prints CPU ms per call as JSON.
import json
import sys
import time

import cv2
import numpy as np

cv2.setNumThreads(1)
path, side, runs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
gray = np.fromfile(path, dtype=np.uint8).reshape(side, side)
square = np.ones((3, 3), np.uint8)
radius = max(8, side // 16)


def detect(binarize):
    smoothed = cv2.GaussianBlur(gray, (5, 5), 0, borderType=cv2.BORDER_REPLICATE)
    opened = cv2.morphologyEx(binarize(smoothed), cv2.MORPH_OPEN, square)
    return cv2.connectedComponentsWithStats(opened, connectivity=4)[0] - 1


def otsu(smoothed):
    return cv2.threshold(smoothed, 0, 255, cv2.THRESH_BINARY_INV + cv2.THRESH_OTSU)[1]


def adaptive(smoothed):
    return cv2.adaptiveThreshold(smoothed, 255, cv2.ADAPTIVE_THRESH_MEAN_C,
                                 cv2.THRESH_BINARY_INV, 2 * radius + 1, 3)


results = {}
for name, binarize in (("otsu", otsu), ("adaptive", adaptive)):
    dots = detect(binarize)
    start = time.process_time()
    for _ in range(runs):
        detect(binarize)
    results[name] = {"ms": (time.process_time() - start) / runs * 1000, "dots": int(dots)}
print(json.dumps(results))
