text = ''
for i in range(200000):
    text += str(i % 10)
print(len(text))
