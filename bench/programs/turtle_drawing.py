import math


class Turtle:
    def __init__(self):
        self.x = 0.0
        self.y = 0.0
        self.angle = 0.0
        self.trail = []

    def forward(self, distance):
        h = self.angle * math.pi / 180.0
        x = self.x + math.sin(h) * distance
        y = self.y + math.cos(h) * distance
        self.trail.append((self.x, self.y, x, y))
        self.x = x
        self.y = y

    def right(self, degrees):
        self.angle = math.fmod(self.angle + degrees, 360.0)

    def xcor(self):
        return self.x

    def ycor(self):
        return self.y


t = Turtle()
for i in range(250000):
    t.forward(i % 40)
    t.right(89)
print(round(t.xcor() * 1000), round(t.ycor() * 1000))
