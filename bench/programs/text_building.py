def build(count):
    text = ''
    for i in range(count):
        text += str(i % 10)
    return text
print(len(build(2000000)))
